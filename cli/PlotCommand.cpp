// quanvel-cli plot: the graph window's plot area drawn off-screen and encoded by the file's extension.
#include "Cli.h"
#include "CliGui.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "Texts.h"
#include "PlotImage.h"
#include "ValueRows.h"

#include <string>

namespace cli {

namespace {

// "WxH" with both sides from 1 to 16384; false otherwise.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Only a lower-case x separates the sides, and both must be present: "x600" and "800x" are
    // refused.
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    // Only the first x is exempt from the digit test, so "800x600x2", "-800x600" and "800 x600"
    // all fail.
    for (std::size_t k = 0; k < text.size(); ++k)
        if (k != x && (text[k] < '0' || text[k] > '9'))
            return false;
    // Five digits a side keep std::stoi from overflowing. Values such as 99999 pass here and are
    // stopped by the range test at the end.
    if (x > 5 || text.size() - x - 1 > 5)
        return false;
    // Both outputs are overwritten even if the range test then fails, so they count only when the
    // result is true.
    width = std::stoi(text.substr(0, x));
    height = std::stoi(text.substr(x + 1));
    return width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

} // namespace

int CliPlot(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "plot", {"--log-y", "--y-from-zero"},
                          {"-o", "--size", "--x-element", "--x-title", "--y-title"}, options, io, status))
        return status;
    if (!options.m_Values.count("-o"))
        return UsageError(io, "plot", "не указан файл изображения (-o)");
    int width = 800, height = 600;
    if (options.m_Values.count("--size") && !ParseSize(options.m_Values["--size"], width, height))
        return UsageError(io, "plot", "размер задается как ШИРИНАxВЫСОТА, например 800x600");
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    // The plot is drawn from the sweep table, so a work without a usable one ends here.
    if (!loaded.m_Project.VarTableUsable()) {
        MessageSink().Error(texts::kNoAcceptedSweep);
        return kExitComputation;
    }
    // The axis options given here replace the ones stored with the work; titles come from the
    // terminal in UTF-8.
    if (options.m_Values.count("--x-element")) {
        // Converted to cp1251 to be compared with the names the work holds. A negative index means
        // that no varied element has this name; the check needs the loaded work, hence a usage
        // error this late. The message repeats the name as typed, in UTF-8.
        const std::string name = Utf8ToCp1251(options.m_Values["--x-element"]);
        if (VariedElementNamed(loaded.m_Project, name) < 0)
            return UsageError(io, "plot", "элемент " + options.m_Values["--x-element"] + " не варьируется");
        loaded.m_AxisX.m_strElement = name;
    }
    if (options.m_Values.count("--x-title"))
        loaded.m_AxisX.m_strTitle = Utf8ToCp1251(options.m_Values["--x-title"]);
    if (options.m_Values.count("--y-title"))
        loaded.m_AxisY.m_strTitle = Utf8ToCp1251(options.m_Values["--y-title"]);
    // This flag and the next can only switch a setting on; left out, they keep what the work
    // stores. The changes stay in memory, as the work is not saved.
    if (options.Has("--log-y"))
        loaded.m_AxisY.m_bLog = true;
    if (options.Has("--y-from-zero"))
        loaded.m_AxisY.m_bFromZero = true;
    // Must precede the rendering, and comes after the checks so that a refused command does not
    // set up the GUI.
    EnsureGuiApplication();
    return RenderPlotToFile(loaded.m_Project, std::filesystem::path(options.m_Values["-o"]), width, height,
                            loaded.Axes())
               ? kExitOk
               : kExitFile;
}

} // namespace cli
