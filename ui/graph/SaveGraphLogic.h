#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The save-file dialog of "Сохранить график": its filter entries (description, pattern) in order,
// the proposed name and the default extension. The dialog asks nothing before replacing a file and
// hides the read-only box.
std::vector<std::pair<std::string, std::string>> SaveImageFilters();

inline constexpr unsigned kSaveImageTimerId = 1;
inline constexpr unsigned kSaveImageTimerMs = 400;

// The extension of a chosen file: the text after the last point of its file name; empty when the
// name has none.
std::string ImageExtensionOf(const std::string& path);

// The first encoder whose extension text contains `extension` (exact, case-sensitive), or -1.
int FindImageEncoder(const std::vector<std::string>& encoderExtensions, const std::string& extension);

// What the graph window does for the save command; the logic below decides the order and the messages.
class ISaveGraphHost {
public:
    virtual ~ISaveGraphHost() = default;
    // The save-file dialog; none on cancel.
    virtual std::optional<std::string> AskImagePath() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
    virtual void SetMinimizeBox(bool shown) = 0;
    virtual void StartSaveTimer() = 0; // kSaveImageTimerId, one shot after kSaveImageTimerMs
    virtual void StopSaveTimer() = 0;
    virtual void Activate() = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual int SideBarWidth() const = 0;
    // Starts the image library; false when it cannot start. Every attempt that started it ends with
    // EndImageWork, which releases what the attempt made and shuts the library down.
    virtual bool StartImageLibrary() { return true; }
    virtual void EndImageWork() {}
    // Captures the plot area (client x from the side bar's width, y 0, of the given size) as the
    // window shows it, into the image that EncodeImage writes.
    enum class ECapture {
        Done,
        SystemError,  // no surface or no image of that size: `errorCode` says why
        SelectFailed, // the image could not be attached to the drawing surface
        CopyFailed,   // the pixels could not be copied
    };
    virtual ECapture CapturePlot(int width, int height, std::uint32_t& errorCode) = 0;
    // The extension texts of the available encoders, in the order they are tried.
    virtual std::vector<std::string> EncoderExtensions() = 0;
    // Encodes the captured image into `path`; false when the encoder reports a failure.
    virtual bool EncodeImage(int encoder, const std::string& path) = 0;
    // Shows the system's text for an error code.
    virtual void ShowSystemError(std::uint32_t code) = 0;
};

// The system error code reported when the plot area has no pixels (a window narrower than its bar).
inline constexpr std::uint32_t kEmptyImageError = 87;

// "Сохранить график" and its delayed second write. The file chosen last is kept for the timer.
class CSaveGraphCommand {
public:
    // The menu command: asks for the file; on OK stores it, shows the wait cursor, removes the
    // minimize box, starts the timer and saves once at once.
    void OnSaveGraph(ISaveGraphHost& host);
    // The timer: activates the window, saves again over the first copy, restores the cursor and the
    // minimize box and stops the timer.
    void OnSaveTimer(ISaveGraphHost& host);
    // Copies the plot area and encodes it into the stored file; every failure is shown (application
    // caption, exclamation icon, or the system's text) and ends the attempt. True when written.
    bool SaveImage(ISaveGraphHost& host);

    const std::string& ImagePath() const { return m_strImagePath; }
    const std::string& ImageExt() const { return m_strImageExt; }

private:
    std::string m_strImagePath;
    std::string m_strImageExt;
};
