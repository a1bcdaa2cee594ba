#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The save-file dialog of "Сохранить график": its filter entries (description, pattern) in order,
// the proposed name and the default extension. The dialog asks nothing before replacing a file and
// hides the read-only box.
std::vector<std::pair<std::string, std::string>> SaveImageFilters();

// The extension a name typed without one gets, for each filter entry in order: the entry's pattern
// without "*.", in lower case ("png"), as file names are usually written here. A typed extension is
// kept as typed.
std::vector<std::string> DefaultImageSuffixes();

// The extension of a chosen file: the text after the last point of its file name; empty when the
// name has none.
std::string ImageExtensionOf(const std::string& path);

// What the graph window does for the save command; the logic below decides the order and the messages.
class ISaveGraphHost {
public:
    virtual ~ISaveGraphHost() = default;
    // The save-file dialog; none on cancel.
    virtual std::optional<std::string> AskImagePath() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual int SideBarWidth() const = 0;
    // Starts the image library; false when it cannot start. Every attempt that started it ends with
    // EndImageWork, which releases what the attempt made and shuts the library down.
    virtual bool StartImageLibrary() { return true; }
    virtual void EndImageWork() {}
    // Makes the image of the plot area (client x from the side bar's width, y 0, of the given size)
    // with exactly the pixels the window shows there, into the image that EncodeImage writes.
    enum class ECapture {
        Done,
        SystemError,  // no surface or no image of that size: `errorCode` says why
        SelectFailed, // the image could not be attached to the drawing surface
        CopyFailed,   // the pixels could not be copied
    };
    virtual ECapture CapturePlot(int width, int height, std::uint32_t& errorCode) = 0;
    // The encoder for a file extension (the first whose extension text contains it), or -1; a file
    // without an extension has none.
    virtual int FindEncoder(const std::string& extension) = 0;
    // Encodes the captured image into `path`; false when the encoder reports a failure.
    virtual bool EncodeImage(int encoder, const std::string& path) = 0;
    // Shows the system's text for an error code.
    virtual void ShowSystemError(std::uint32_t code) = 0;
};

// The system error code reported when the plot area has no pixels (a window narrower than its bar):
// an invalid argument, as making an image of that size is.
inline constexpr std::uint32_t kEmptyImageError = EINVAL;

// "Сохранить график". The plot is rendered off-screen at the window's current size, so one write
// gives the window's pixels whatever covers the window; the file chosen last is kept.
class CSaveGraphCommand {
public:
    // The menu command: asks for the file; on OK stores it and saves, with the wait cursor meanwhile.
    void OnSaveGraph(ISaveGraphHost& host);
    // Copies the plot area and encodes it into the stored file; every failure is shown (application
    // caption, exclamation icon, or the system's text) and ends the attempt. True when written.
    bool SaveImage(ISaveGraphHost& host);

    const std::string& ImagePath() const { return m_strImagePath; }
    const std::string& ImageExt() const { return m_strImageExt; }

private:
    struct CFailure {
        enum class EKind { None, System, Message } m_eKind = EKind::None;
        std::uint32_t m_nCode = 0;   // System: the error code
        std::string_view m_strText; // Message: the text shown
    };
    // Makes and encodes the image; the failure, if any, is not shown yet.
    CFailure WriteImage(ISaveGraphHost& host);
    static void Report(ISaveGraphHost& host, const CFailure& failure);

    std::string m_strImagePath;
    std::string m_strImageExt;
};
