/*
 * Runs the save command of the graph window as a fixed sequence of calls on an ISaveGraphHost,
 * which does the actual asking, capturing and encoding. OnSaveGraph stores the chosen path with
 * its extension, and WriteImage then uses both, so SaveImage can write again without asking.
 * Failures travel back as a CFailure value and are shown by Report after the image work has ended.
 * The free functions split the filter text and derive extensions for the file dialog.
 */
#include "SaveGraphLogic.h"

#include "GraphUiTexts.h"
#include "MessageSink.h"

namespace {

void ShowSaveMessage(std::string_view text) {
    MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(text));
}

} // namespace

// Each pass takes one pair and moves past its closing bar: "A|*.PNG||" gives ("A", "*.PNG"), then
// the next bar stands at the current position and the loop ends. A pair without its closing bar is
// dropped.
std::vector<std::pair<std::string, std::string>> SaveImageFilters() {
    // The filter text is "description|pattern|" pairs closed by an empty entry.
    std::vector<std::pair<std::string, std::string>> filters;
    const std::string_view text = graphtexts::kSaveFilter;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t bar = text.find('|', at);
        if (bar == std::string_view::npos || bar == at)
            break;
        const std::size_t end = text.find('|', bar + 1);
        if (end == std::string_view::npos)
            break;
        filters.emplace_back(std::string(text.substr(at, bar - at)),
                             std::string(text.substr(bar + 1, end - bar - 1)));
        at = end + 1;
    }
    return filters;
}

std::vector<std::string> DefaultImageSuffixes() {
    std::vector<std::string> suffixes;
    for (const auto& [description, pattern] : SaveImageFilters()) {
        // The min keeps substr from throwing when a pattern is shorter than two characters; such a
        // pattern gives an empty suffix.
        std::string suffix = pattern.substr(std::min<std::size_t>(2, pattern.size())); // "*.PNG" -> "PNG"
        for (char& c : suffix)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        suffixes.push_back(std::move(suffix));
    }
    return suffixes;
}

// A point before the last slash belongs to a folder: in "/a.b/plot" the point is at 2 and the name
// starts at 5, so the result is empty. "plot.tar.gz" gives "gz".
std::string ImageExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = path.find_last_of('.');
    if (point == std::string::npos || point < nameStart)
        return {};
    return path.substr(point + 1);
}

void CSaveGraphCommand::OnSaveGraph(ISaveGraphHost& host) {
    const std::optional<std::string> path = host.AskImagePath();
    if (!path)
        return;
    // Stored before writing, so the choice is kept even if the write fails; a cancelled dialog
    // leaves the earlier one.
    m_strImagePath = *path;
    m_strImageExt = ImageExtensionOf(*path);
    host.SetWaitCursor(true);
    const CFailure failure = WriteImage(host);
    // The arrow is back before a message box asks for a click.
    host.SetWaitCursor(false);
    Report(host, failure);
}

bool CSaveGraphCommand::SaveImage(ISaveGraphHost& host) {
    const CFailure failure = WriteImage(host);
    Report(host, failure);
    return failure.m_eKind == CFailure::EKind::None;
}

void CSaveGraphCommand::Report(ISaveGraphHost& host, const CFailure& failure) {
    switch (failure.m_eKind) {
    case CFailure::EKind::None:
        return;
    case CFailure::EKind::System:
        host.ShowSystemError(failure.m_nCode);
        return;
    case CFailure::EKind::Message:
        ShowSaveMessage(failure.m_strText);
        return;
    }
}

CSaveGraphCommand::CFailure CSaveGraphCommand::WriteImage(ISaveGraphHost& host) {
    const auto message = [](std::string_view text) { return CFailure{CFailure::EKind::Message, 0, text}; };
    if (!host.StartImageLibrary())
        return message(graphtexts::kSaveStartupFailed);
    // Declared after the successful start, so a failed start skips EndImageWork while every later
    // return runs it.
    struct CEndWork {
        ISaveGraphHost& m_Host;
        ~CEndWork() { m_Host.EndImageWork(); }
    } endWork{host};

    // With a client width of 200 and a bar of 230 the width is -30: CapturePlot is not called and
    // the preset code is reported.
    const int width = host.ClientWidth() - host.SideBarWidth();
    const int height = host.ClientHeight();
    std::uint32_t code = kEmptyImageError;
    // A window narrower than its side bar has no plot pixels: no image of that size can be made.
    const ISaveGraphHost::ECapture capture = width <= 0 || height <= 0
                                                 ? ISaveGraphHost::ECapture::SystemError
                                                 : host.CapturePlot(width, height, code);
    switch (capture) {
    case ISaveGraphHost::ECapture::Done:
        break;
    case ISaveGraphHost::ECapture::SystemError:
        return {CFailure::EKind::System, code, {}};
    case ISaveGraphHost::ECapture::SelectFailed:
        return message(graphtexts::kSaveSelectFailed);
    case ISaveGraphHost::ECapture::CopyFailed:
        return message(graphtexts::kSaveCopyFailed);
    }
    // Looked up after the capture, so a capture failure is reported ahead of an unknown extension.
    const int encoder = host.FindEncoder(m_strImageExt);
    if (encoder < 0)
        return message(graphtexts::kSaveNoEncoder);
    if (!host.EncodeImage(encoder, m_strImagePath))
        return message(graphtexts::kSaveEncodeFailed);
    return {};
}
