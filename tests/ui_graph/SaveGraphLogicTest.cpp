#include "SaveGraphLogic.h"

#include "GraphUiTexts.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Records what the command asks of the window, in order.
class CFakeHost final : public ISaveGraphHost {
public:
    std::optional<std::string> AskImagePath() override {
        m_Calls.push_back("ask");
        return m_Path;
    }
    void SetWaitCursor(bool wait) override { m_Calls.push_back(wait ? "wait cursor" : "arrow cursor"); }
    void SetMinimizeBox(bool shown) override {
        m_Calls.push_back(shown ? "minimize box" : "no minimize box");
    }
    void StartSaveTimer() override { m_Calls.push_back("start timer"); }
    void StopSaveTimer() override { m_Calls.push_back("stop timer"); }
    void Activate() override { m_Calls.push_back("activate"); }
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
        code = 12;
        return m_Capture;
    }
    std::vector<std::string> EncoderExtensions() override {
        return {"*.BMP;*.bmp", "*.TIF;*.TIFF;*.tif", "*.PNG"};
    }
    bool EncodeImage(int encoder, const std::string& path) override {
        m_Calls.push_back("encode " + std::to_string(encoder) + " " + path);
        return m_bEncodes;
    }
    void ShowSystemError(std::uint32_t code) override {
        m_Calls.push_back("system error " + std::to_string(code));
    }

    std::optional<std::string> m_Path = "/tmp/Graph0.PNG";
    int m_nClientWidth = 550;
    bool m_bStarts = true;
    ECapture m_Capture = ECapture::Done;
    bool m_bEncodes = true;
    Texts m_Calls;
};

} // namespace

TEST(SaveGraph, DialogSettings) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {CP("Файл BMP (*.BMP)"), "*.BMP"},    {CP("Файл GIF (*.GIF)"), "*.GIF"},
        {CP("Файл JPEG (*.JPG)"), "*.JPG"},   {CP("Файл PNG (*.PNG)"), "*.PNG"},
        {CP("Файл TIFF (*.TIFF)"), "*.TIFF"},
    };
    EXPECT_EQ(SaveImageFilters(), expected);
    EXPECT_EQ(std::string(graphtexts::kSaveProposedName), "Graph0");
}

TEST(SaveGraph, ExtensionAndEncoderChoice) {
    EXPECT_EQ(ImageExtensionOf("/home/u/Graph0.PNG"), "PNG");
    EXPECT_EQ(ImageExtensionOf("/home/u/a.b/graph.tar.gif"), "gif");
    EXPECT_EQ(ImageExtensionOf("/home/u.v/graph"), "");
    EXPECT_EQ(ImageExtensionOf("graph."), "");

    const Texts encoders = {"*.BMP;*.DIB", "*.JPG;*.JPEG", "*.TIF;*.TIFF", "*.PNG"};
    EXPECT_EQ(FindImageEncoder(encoders, "PNG"), 3);
    EXPECT_EQ(FindImageEncoder(encoders, "png"), -1); // case-sensitive
    EXPECT_EQ(FindImageEncoder(encoders, "TIF"), 2);
    EXPECT_EQ(FindImageEncoder(encoders, "TIFF"), 2);
    EXPECT_EQ(FindImageEncoder(encoders, "JP"), 1); // a substring is enough
}

TEST(SaveGraph, WritesAtOnceAndAgainWhenTheTimerFires) {
    CRecordingSink sink;
    CFakeHost host;
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    EXPECT_EQ(command.ImagePath(), "/tmp/Graph0.PNG");
    EXPECT_EQ(command.ImageExt(), "PNG");
    EXPECT_EQ(host.m_Calls, (Texts{"ask", "wait cursor", "no minimize box", "start timer", "start library",
                                   "activate", "capture 400x300", "encode 2 /tmp/Graph0.PNG", "end"}));
    host.m_Calls.clear();
    command.OnSaveTimer(host);
    EXPECT_EQ(host.m_Calls,
              (Texts{"activate", "start library", "activate", "capture 400x300", "encode 2 /tmp/Graph0.PNG",
                     "end", "arrow cursor", "minimize box", "stop timer"}));
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST(SaveGraph, CancelDoesNothing) {
    CFakeHost host;
    host.m_Path.reset();
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    EXPECT_EQ(host.m_Calls, (Texts{"ask"}));
}

TEST(SaveGraph, EachFailureShowsItsMessageAndEndsTheAttempt) {
    const std::string noEncoder(graphtexts::kSaveNoEncoder);
    struct Case {
        const char* what;
        void (*set)(CFakeHost&);
        Texts messages;
        std::string lastCall;
    };
    const Case cases[] = {
        {"library",
         [](CFakeHost& h) { h.m_bStarts = false; },
         {std::string(graphtexts::kSaveStartupFailed)},
         "start library"},
        {"narrower than the bar", [](CFakeHost& h) { h.m_nClientWidth = 150; }, {}, "end"},
        {"no image", [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::SystemError; }, {}, "end"},
        {"select",
         [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::SelectFailed; },
         {std::string(graphtexts::kSaveSelectFailed)},
         "end"},
        {"copy",
         [](CFakeHost& h) { h.m_Capture = ISaveGraphHost::ECapture::CopyFailed; },
         {std::string(graphtexts::kSaveCopyFailed)},
         "end"},
        {"lower-case extension", [](CFakeHost& h) { h.m_Path = "/tmp/graph.png"; }, {noEncoder}, "end"},
        {"encode",
         [](CFakeHost& h) { h.m_bEncodes = false; },
         {std::string(graphtexts::kSaveEncodeFailed)},
         "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingSink sink;
        CFakeHost host;
        c.set(host);
        CSaveGraphCommand command;
        command.OnSaveGraph(host);
        EXPECT_EQ(sink.Texts(), c.messages);
        for (const auto& message : sink.m_Messages)
            EXPECT_EQ(message.first, IMessageSink::EKind::Exclamation);
        EXPECT_EQ(host.m_Calls.back(), c.lastCall);
    }

    CRecordingSink sink;
    CFakeHost host;
    host.m_nClientWidth = 100;
    CSaveGraphCommand command;
    command.OnSaveGraph(host);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(host.m_Calls, (Texts{"ask", "wait cursor", "no minimize box", "start timer", "start library",
                                   "activate", "system error 87", "end"}));
    host.m_nClientWidth = 550;
    host.m_Capture = ISaveGraphHost::ECapture::SystemError;
    host.m_Calls.clear();
    command.OnSaveTimer(host);
    EXPECT_EQ(host.m_Calls[4], "system error 12");
}
