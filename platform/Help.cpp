/*
 * Finds the topic for a window and shows it in the one help viewer. ShowHelpOnActiveWindow looks
 * for a topic from the active window upwards and passes it to ShowHelpTopic, which registers the
 * help file, checks that the page exists and then creates the viewer or moves it to the asking
 * window. The registration comes before the page check, because the pages appear under the
 * resource root only once the file is registered. The chosen path, the registered path and the
 * viewer are shared by these functions at file level.
 */
#include "Help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QResource>
#include <QTextBrowser>

#include "CpLiteral.h"
#include "HelpTopics.h"
#include "Windows.h"
#include "MessageSink.h"

namespace {

const QString kHelpRoot = QStringLiteral("/quanvel-help");
const QString kHelpFileName = QStringLiteral("Quanvel.rcc");

QString g_strHelpPath;       // set explicitly, else beside the executable
QString g_strRegisteredPath; // the file registered under kHelpRoot now
// Turns null by itself when the viewer is destroyed, whether it was closed or went with its
// parent, so the next request creates a new one.
QPointer<CHelpViewer> g_pViewer;

// Registers the help file (again when it changed); false when it cannot be read.
bool RegisterHelpFile() {
    const QString path = HelpFilePath();
    // A changed path drops the old registration first, so that pages of the old file do not answer
    // under the same root.
    if (!g_strRegisteredPath.isEmpty() && g_strRegisteredPath != path) {
        QResource::unregisterResource(g_strRegisteredPath, kHelpRoot);
        g_strRegisteredPath.clear();
    }
    if (g_strRegisteredPath.isEmpty()) {
        if (!QFileInfo(path).isFile() || !QResource::registerResource(path, kHelpRoot))
            return false;
        // Recorded only on success, so a failed registration is tried again at the next request.
        g_strRegisteredPath = path;
    } else if (!QFileInfo(path).isFile()) {
        // Removed while the program runs: a help file that is gone opens nothing.
        QResource::unregisterResource(g_strRegisteredPath, kHelpRoot);
        g_strRegisteredPath.clear();
        return false;
    }
    return true;
}

// The page without its anchor, since the resource system knows only files: "windows.htm#axisdlg"
// gives "windows.htm". A null topic gives the default page.
QString PageOf(const char* topic) {
    QString page = QString::fromUtf8(topic ? topic : helptopic::kDefaultPage);
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    return hash < 0 ? page : page.left(hash);
}

} // namespace

QString HelpFilePath() {
    if (!g_strHelpPath.isEmpty())
        return g_strHelpPath;
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString beside = folder.filePath(kHelpFileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral(QUANVEL_DATA_FROM_BIN) + QLatin1Char('/') + kHelpFileName));
    return QFileInfo::exists(installed) ? installed : beside;
}

void SetHelpFilePath(const QString& path) {
    g_strHelpPath = path;
}

QUrl HelpTopicUrl(const char* topic) {
    const QString text = QString::fromUtf8(topic ? topic : helptopic::kDefaultPage);
    return QUrl(QStringLiteral("qrc:") + kHelpRoot + QLatin1Char('/') + text);
}

void ShowHelpTopic(QWidget* owner, const char* topic) {
    const QString resource = QLatin1Char(':') + kHelpRoot + QLatin1Char('/') + PageOf(topic);
    // Done before the viewer is touched, so a failed request leaves an open viewer where it is.
    if (!RegisterHelpFile() || !QFile::exists(resource)) {
        static constexpr auto kCannotOpen = CP("Не открыть файл помощи!");
        MessageSink().Error(std::string(kCannotOpen.View()));
        return;
    }
    // The viewer belongs to the window that asked, so that it stays usable over a modal dialog and
    // goes with it.
    QWidget* parent = owner ? owner->window() : nullptr;
    if (!g_pViewer) {
        g_pViewer = new CHelpViewer(parent);
    } else if (g_pViewer->parentWidget() != parent) {
        // Changing the parent hides a window and loses its position, so the geometry is saved and
        // put back; ShowTopic then shows the window again.
        const QRect geometry = g_pViewer->geometry();
        g_pViewer->setParent(parent, Qt::Window);
        g_pViewer->setGeometry(geometry);
    }
    g_pViewer->ShowTopic(HelpTopicUrl(topic));
}

CHelpViewer::CHelpViewer(QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_pBrowser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    KeepAboveOwner(this);
    setWindowTitle(QStringLiteral("Справка Quanvel"));
    m_pBrowser->setOpenExternalLinks(true);
    setCentralWidget(m_pBrowser);
    resize(640, 520);
}

void CHelpViewer::ShowTopic(const QUrl& url) {
    m_pBrowser->setSource(url);
    // The anchor can be scrolled to only after setSource has loaded the page.
    if (url.hasFragment())
        m_pBrowser->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
}

CHelpViewer* CHelpViewer::Current() {
    return g_pViewer;
}

namespace {

constexpr char kHelpTopicProperty[] = "quanvelHelpTopic";

} // namespace

void SetWindowHelpTopic(QWidget* window, const char* topic) {
    // Only the pointer is kept, not the text. A null topic still makes a valid property, so the
    // search in ShowHelpOnActiveWindow stops at this window and opens the default page instead of
    // asking its parent.
    window->setProperty(kHelpTopicProperty, QVariant::fromValue(static_cast<const void*>(topic)));
}

void ShowHelpOnActiveWindow() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    // Steps from window to window: the parent of a dialog may be a widget deep inside another
    // window, and window() leads from it to the window that can hold a topic.
    for (QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QVariant topic = w->property(kHelpTopicProperty);
        if (topic.isValid()) {
            ShowHelpTopic(window, static_cast<const char*>(topic.value<const void*>()));
            return;
        }
    }
    ShowHelpTopic(window, nullptr);
}
