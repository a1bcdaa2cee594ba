#include "SaveGraphLogic.h"

#include "GraphUiTexts.h"
#include "MessageSink.h"

namespace {

void ShowSaveMessage(std::string_view text) {
    MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(text));
}

} // namespace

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

std::string ImageExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = path.find_last_of('.');
    if (point == std::string::npos || point < nameStart)
        return {};
    return path.substr(point + 1);
}

int FindImageEncoder(const std::vector<std::string>& encoderExtensions, const std::string& extension) {
    for (std::size_t i = 0; i < encoderExtensions.size(); ++i)
        if (encoderExtensions[i].find(extension) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

void CSaveGraphCommand::OnSaveGraph(ISaveGraphHost& host) {
    const std::optional<std::string> path = host.AskImagePath();
    if (!path)
        return;
    m_strImagePath = *path;
    m_strImageExt = ImageExtensionOf(*path);
    host.SetWaitCursor(true);
    host.SetMinimizeBox(false);
    host.StartSaveTimer();
    SaveImage(host);
}

void CSaveGraphCommand::OnSaveTimer(ISaveGraphHost& host) {
    host.Activate();
    SaveImage(host);
    host.SetWaitCursor(false);
    host.SetMinimizeBox(true);
    host.StopSaveTimer();
}

bool CSaveGraphCommand::SaveImage(ISaveGraphHost& host) {
    if (!host.StartImageLibrary()) {
        ShowSaveMessage(graphtexts::kSaveStartupFailed);
        return false;
    }
    struct CEndWork {
        ISaveGraphHost& m_Host;
        ~CEndWork() { m_Host.EndImageWork(); }
    } endWork{host};

    host.Activate();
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
        host.ShowSystemError(code);
        return false;
    case ISaveGraphHost::ECapture::SelectFailed:
        ShowSaveMessage(graphtexts::kSaveSelectFailed);
        return false;
    case ISaveGraphHost::ECapture::CopyFailed:
        ShowSaveMessage(graphtexts::kSaveCopyFailed);
        return false;
    }
    const int encoder = FindImageEncoder(host.EncoderExtensions(), m_strImageExt);
    if (encoder < 0) {
        ShowSaveMessage(graphtexts::kSaveNoEncoder);
        return false;
    }
    if (!host.EncodeImage(encoder, m_strImagePath)) {
        ShowSaveMessage(graphtexts::kSaveEncodeFailed);
        return false;
    }
    return true;
}
