#include "App.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

#include "Commands.h"
#include "CpLiteral.h"
#include "Help.h"
#include "InstanceChannel.h"
#include "MainFrame.h"
#include "Project.h"
#include "QtMessageSink.h"
#include "SingleInstance.h"

namespace {

QPointer<CMainFrame> g_pMainFrame;

const QString kHelpCheck = QStringLiteral("--help-check");
// How often a handed-over file waits for the open dialog to close.
constexpr int kDialogPollMs = 200;

// The platform's own texts (file dialogs, standard buttons) in Russian, as the rest of the program.
void InstallTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// The messages stay on the default sink (stderr): nobody is there to close a box.
int RunHelpCheck(CProject& project) {
    CMainFrame frame(project);
    frame.show();
    frame.RunCommand(ID_HELP_CONTENTS);
    const CHelpViewer* viewer = CHelpViewer::Current();
    if (!viewer || !viewer->isVisible() || viewer->Browser()->toPlainText().isEmpty())
        return 1;
    const QString line = HelpFilePath() + QLatin1Char(' ') + viewer->Browser()->source().toString() + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace

CProject& TheProject() {
    static CProject project;
    return project;
}

CMainFrame* TheMainFrame() {
    return g_pMainFrame;
}

QString WorkFileArgument(const QStringList& arguments) {
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QStringLiteral("--")) {
            options = false;
            continue;
        }
        if ((options && argument.startsWith(QLatin1Char('-'))) || argument.isEmpty())
            continue;
        return argument;
    }
    return {};
}

void OpenHandedOverFile(CMainFrame& frame, const QString& path) {
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kDialogPollMs, &frame, [&frame, path] { OpenHandedOverFile(frame, path); });
        return;
    }
    frame.OpenWorkFile(path);
}

int RunQuanvel(QApplication& app) {
    return RunQuanvel(app, QApplication::arguments());
}

int RunQuanvel(QApplication& app, const QStringList& arguments) {
    CProject& project = TheProject();
    QApplication::setApplicationName(QStringLiteral("Quanvel"));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quanvel"));
    InstallTranslations(app);
    if (arguments.contains(kHelpCheck))
        return RunHelpCheck(project);

    CQtMessageSink sink;
    IMessageSink* previous = SetMessageSink(&sink);
    const QString workFile = WorkFileArgument(arguments);

    int code = 0;
    CSingleInstanceLock lock;
    if (!lock.TryAcquire()) {
        // The running copy comes to the front, with the file when one was given; the message only when
        // it cannot be reached.
        const bool bHandedOver = workFile.isEmpty()
                                     ? CInstanceChannel::SendRaiseRequest()
                                     : CInstanceChannel::SendWorkFile(QFileInfo(workFile).absoluteFilePath());
        if (!bHandedOver) {
            static constexpr auto kAlreadyRunning = CP("Приложение Quanvel уже запущено!");
            MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(kAlreadyRunning.View()));
        }
    } else {
        // The program ends when the main frame has closed: it closes only after the question about
        // unsaved work, and takes every other window with it, so no window can keep the program alive.
        QApplication::setQuitOnLastWindowClosed(false);
        CMainFrame frame(project);
        g_pMainFrame = &frame;
        BindWindowCommands(frame, project);
        QObject::connect(&frame, &CMainFrame::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
        // Queued: the load may open boxes with their own loops, which must not run inside the socket's
        // signal.
        CInstanceChannel channel;
        QObject::connect(
            &channel, &CInstanceChannel::WorkFileReceived, &frame,
            [&frame](const QString& path) { OpenHandedOverFile(frame, path); }, Qt::QueuedConnection);
        QObject::connect(&channel, &CInstanceChannel::RaiseRequested, &frame, [&frame] {
            frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
            frame.raise();
            frame.activateWindow();
        });
        channel.Listen();
        frame.show();
        frame.activateWindow();
        if (!workFile.isEmpty())
            frame.OpenWorkFile(workFile);
        code = QApplication::exec();
        g_pMainFrame = nullptr;
    }
    SetMessageSink(previous);
    return code;
}
