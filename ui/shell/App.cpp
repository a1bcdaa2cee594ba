#include "App.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "CpLiteral.h"
#include "MainFrame.h"
#include "Project.h"
#include "QtMessageSink.h"
#include "SingleInstance.h"

namespace {

QPointer<CMainFrame> g_pMainFrame;

// The platform's own texts (file dialogs, standard buttons) in Russian, as the rest of the program.
void InstallTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

CProject& TheProject() {
    static CProject project;
    return project;
}

CMainFrame* TheMainFrame() {
    return g_pMainFrame;
}

int RunQuanvel(QApplication& app) {
    CProject& project = TheProject();
    QApplication::setApplicationName(QStringLiteral("Quanvel"));
    InstallTranslations(app);
    CQtMessageSink sink;
    IMessageSink* previous = SetMessageSink(&sink);

    int code = 0;
    CSingleInstanceLock lock;
    if (!lock.TryAcquire()) {
        static constexpr auto kAlreadyRunning = CP("Приложение Quanvel уже запущено!");
        MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(kAlreadyRunning.View()));
    } else {
        // Closing the main frame ends the program at once, whatever other windows are open.
        QApplication::setQuitOnLastWindowClosed(false);
        CMainFrame frame(project);
        g_pMainFrame = &frame;
        BindWindowCommands(frame, project);
        QObject::connect(&frame, &CMainFrame::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
        frame.show();
        frame.activateWindow();
        code = QApplication::exec();
        g_pMainFrame = nullptr;
    }
    SetMessageSink(previous);
    return code;
}
