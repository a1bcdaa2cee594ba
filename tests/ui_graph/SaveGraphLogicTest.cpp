/*
 * Tests the command that saves the graph as an image, together with its file filters and the
 * reading of the file extension. CSaveGraphCommand does its work through the ISaveGraphHost
 * interface, so a fake host stands in for the window, writes down each request and fails where a
 * test tells it to. A successful run asks for a path, sets the wait cursor, starts the image
 * library, captures the plot, finds an encoder, encodes, ends the work and restores the cursor.
 * Messages follow only after that restoring, and the tests check this order through the call log
 * and a recording sink.
 */
#include "SaveGraphLogic.h"

#include "GraphUiTexts.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Texts = std::vector<std::string>;

// Records what the command asks of the window, in order.
class CFakeHost final : public ISaveGraphHost {
public:
    // An empty optional stands for a cancelled dialog.
    std::optional<std::string> AskImagePath() override {
        m_Calls.push_back("ask");
        return m_Path;
    }
    void SetWaitCursor(bool wait) override {
        m_Calls.push_back(wait ? "wait cursor" : "arrow cursor");
        // Notes how many messages had been shown when the cursor was restored; zero means that
        // none came up under the wait cursor.
        if (!wait && m_pSink)
            m_nMessagesAtArrow = m_pSink->m_Messages.size();
    }
    // With the default width of 550 and a side bar of 150, the plot to capture is 400 wide.
    int ClientWidth() const override { return m_nClientWidth; }
    int ClientHeight() const override { return 300; }
    int SideBarWidth() const override { return 150; }
    bool StartImageLibrary() override {
        m_Calls.push_back("start library");
        return m_bStarts;
    }
    void EndImageWork() override { m_Calls.push_back("end"); }
    ECapture CapturePlot(int width, int height, std::uint32_t& code) override {
        m_Calls.push_back("capture " + std::to_string(width) + "x" + std::to_string(height));
        // The code is filled in even on success, so a command that reported it without looking at
        // the result would show up in the call log.
        code = 12;
        return m_Capture;
    }
    int FindEncoder(const std::string& extension) override {
        m_Calls.push_back("find " + extension);
        // The match is exact, so "png" finds nothing. The "no encoder" case relies on that.
        return extension == "PNG" ? 2 : -1;
    }
    bool EncodeImage(int encoder, const std::string& path) override {
        m_Calls.push_back("encode " + std::to_string(encoder) + " " + path);
        return m_bEncodes;
    }
    void ShowSystemError(std::uint32_t code) override {
        m_Calls.push_back("system error " + std::to_string(code));
    }

    // The defaults describe a run that succeeds; a test changes only the answer it is about.
    std::optional<std::string> m_Path = "/tmp/Graph0.PNG";
    int m_nClientWidth = 550;
    bool m_bStarts = true;
    ECapture m_Capture = ECapture::Done;
    bool m_bEncodes = true;
    Texts m_Calls;
    // Not owned, and null unless a test sets it; the sink must then outlive the command's run.
    const CRecordingSink* m_pSink = nullptr;
    // A value no test reaches by counting, so a cursor that was never restored cannot pass for
    // zero messages.
    std::size_t m_nMessagesAtArrow = 99;
};

} // namespace

TEST(SaveGraph, DialogSettings) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {CP("Файл BMP (*.BMP)"), "*.BMP"},    {CP("Файл GIF (*.GIF)"), "*.GIF"},
        {CP("Файл JPEG (*.JPG)"), "*.JPG"},   {CP("Файл PNG (*.PNG)"), "*.PNG"},
        {CP("Файл TIFF (*.TIFF)"), "*.TIFF"},
    };
    EXPECT_EQ(SaveImageFilters(), expected);
    // A name typed without an extension gets the chosen format's in lower case.
    EXPECT_EQ(DefaultImageSuffixes(), (std::vector<std::string>{"bmp", "gif", "jpg", "png", "tiff"}));
    EXPECT_EQ(std::string(graphtexts::kSaveProposedName), "Graph0");
}

TEST(SaveGraph, ExtensionOfTheFileName) {
    EXPECT_EQ(ImageExtensionOf("/home/u/Graph0.PNG"), "PNG");
    // Only the last point of the last path part counts, and the case is kept: "tar" is dropped,
    // and the point in the folder name is not looked at, which the next line shows for a name
    // without any extension.
    EXPECT_EQ(ImageExtensionOf("/home/u/a.b/graph.tar.gif"), "gif");
    EXPECT_EQ(ImageExtensionOf("/home/u.v/graph"), "");
    EXPECT_EQ(ImageExtensionOf("graph."), "");
}

TEST(SaveGraph, WritesOnceWithTheWaitCursor) {
    CRecordingSink sink;
    CFakeHost host;
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    EXPECT_EQ(command.ImagePath(), "/tmp/Graph0.PNG");
    EXPECT_EQ(command.ImageExt(), "PNG");
    EXPECT_EQ(host.m_Calls, (Texts{"ask", "wait cursor", "start library", "capture 400x300", "find PNG",
                                   "encode 2 /tmp/Graph0.PNG", "end", "arrow cursor"}));
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST(SaveGraph, CancelDoesNothing) {
    CFakeHost host;
    host.m_Path.reset();
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    // The path is asked for before anything else, so a cancel leaves no cursor to restore and no
    // library to end.
    EXPECT_EQ(host.m_Calls, (Texts{"ask"}));
}

TEST(SaveGraph, EachFailureShowsItsMessageAndEndsTheAttempt) {
    const std::string noEncoder(graphtexts::kSaveNoEncoder);
    struct Case {
        const char* what;
        void (*set)(CFakeHost&);
        Texts messages;
        bool ended; // the attempt released what it made
    };
    // An empty message list means that the failure goes to ShowSystemError instead of the sink. If
    // the library does not start there is nothing to release, so that is the one case without an
    // "end". A width of 150 minus the bar of 150 leaves 0, which already counts as an empty image.
    const Case cases[] = {
        {"library",
         [](CFakeHost& h) { h.m_bStarts = false; },
         {std::string(graphtexts::kSaveStartupFailed)},
         false},
        {"narrower than the bar", [](CFakeHost& h) { h.m_nClientWidth = 150; }, {}, true},
        {"no image", [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::SystemError; }, {}, true},
        {"select",
         [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::SelectFailed; },
         {std::string(graphtexts::kSaveSelectFailed)},
         true},
        {"copy",
         [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::CopyFailed; },
         {std::string(graphtexts::kSaveCopyFailed)},
         true},
        {"no encoder", [](CFakeHost& h) { h.m_Path = "/tmp/graph.png"; }, {noEncoder}, true},
        {"encode",
         [](CFakeHost& h) { h.m_bEncodes = false; },
         {std::string(graphtexts::kSaveEncodeFailed)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingSink sink;
        CFakeHost host;
        host.m_pSink = &sink;
        c.set(host);
        CSaveGraphCommand command;
        command.OnSaveGraph(host);
        EXPECT_EQ(sink.Texts(), c.messages);
        for (const auto& message : sink.m_Messages)
            EXPECT_EQ(message.first, IMessageSink::EKind::Exclamation);
        EXPECT_EQ(host.m_nMessagesAtArrow, 0u); // no box under the wait cursor
        // Counting, rather than searching, also catches work that is ended twice.
        EXPECT_EQ(std::count(host.m_Calls.begin(), host.m_Calls.end(), "end"), c.ended ? 1 : 0);
    }

    // The system's text for a window narrower than its bar; the cursor is back before any message.
    CRecordingSink sink;
    CFakeHost host;
    // 100 minus the bar of 150 is negative, so the log below holds no capture request, yet the
    // started library is still ended.
    host.m_nClientWidth = 100;
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(host.m_Calls, (Texts{"ask", "wait cursor", "start library", "end", "arrow cursor",
                                   "system error " + std::to_string(kEmptyImageError)}));
    host.m_nClientWidth = 550;
    // The width is valid again, so the failure now comes from the capture itself, and its own
    // code, 12 from the fake, is shown instead of kEmptyImageError. The log was not reset until
    // the next line, so that back() speaks of this attempt alone.
    host.m_Capture = ISaveGraphHost::ECapture::SystemError;
    host.m_Calls.clear();
    EXPECT_FALSE(command.SaveImage(host));
    EXPECT_EQ(host.m_Calls.back(), "system error 12");
}
