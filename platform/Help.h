#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QTextBrowser;
class QWidget;

// The program's help is one resource file, "Quanvel.rcc", found beside the executable (a build tree)
// or in the program's data folder (an install: share/quanvel beside the bin folder); its pages are
// under /help. ShowHelpTopic opens the help viewer at `topic` ("page.htm#anchor", or null for the
// default page). When the file or the page cannot be opened it shows "Не открыть файл помощи!" and
// leaves the window that asked as it was. The current directory is never involved.
void ShowHelpTopic(QWidget* owner, const char* topic);

// The topic F1 opens while `window` is the active window (null for the default page); the topic lives
// as long as the program. A window without one shows its parent window's topic.
void SetWindowHelpTopic(QWidget* window, const char* topic);
// F1 anywhere in the program: the help on the active window (or the modal dialog in front).
void ShowHelpOnActiveWindow();

// The help file in use: by default "Quanvel.rcc" beside the executable, else the installed one, else
// (neither there) the one beside the executable. Setting another path (tests, a relocated install)
// takes effect at the next request.
QString HelpFilePath();
void SetHelpFilePath(const QString& path);

// The address of a topic inside the registered help file.
QUrl HelpTopicUrl(const char* topic);

// The help viewer: one window, reused by every request, kept on top of the window that asked.
class CHelpViewer final : public QMainWindow {
    Q_OBJECT
public:
    explicit CHelpViewer(QWidget* parent);
    void ShowTopic(const QUrl& url);
    QTextBrowser* Browser() const { return m_pBrowser; }

    // The viewer now open, or null.
    static CHelpViewer* Current();

private:
    QTextBrowser* m_pBrowser;
};
