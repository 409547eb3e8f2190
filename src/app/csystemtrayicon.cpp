/*
 * Sets up the tray icon at construction: a logo matching the desktop's dark or light mode, the
 * tooltip, the menu, and visibility from the app_show_tray setting. Menu entries either emit this
 * icon's own signals or the QML hub's, so listeners connect to those signals rather than to the
 * actions.
 */
#include "app/csystemtrayicon.h"

#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/cosabstract.h"
#include "qmlbridge/cqmlhelper.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>

CSystemTrayIcon::CSystemTrayIcon(QObject* parent)
    : QSystemTrayIcon(parent)
{
    updateIcon();
    setToolTip("Varnekit");
    InitMenu();
    setVisible(CSingleton<CSettingsHelper>::Instance().getIni(SettingsKey::app_show_tray).toBool());
}

void CSystemTrayIcon::updateIcon()
{
    setIcon(QIcon(OSServices()->isSysDarkMode() ? ":/logo/white.png" : ":/logo/black.png"));
}

bool CSystemTrayIcon::isReachable() const
{
    // Read on each call, so a tray host that disappears after the start makes this false.
    return CSingleton<CSettingsHelper>::Instance().getIni(SettingsKey::app_show_tray).toBool()
        && isSystemTrayAvailable();
}

void CSystemTrayIcon::InitMenu()
{
    CQmlHelper* hub = &CSingleton<CQmlHelper>::Instance();
    // Each text is looked up in the "Global" context when the menu is built. A second call would
    // append a second set of entries to m_menu.
    const auto add = [this](const char* text, auto* receiver, auto signal) {
        QAction* action = m_menu.addAction(QCoreApplication::translate("Global", text));
        // An empty key sequence leaves the entry without a keyboard shortcut.
        action->setShortcut(QKeySequence());
        connect(action, &QAction::triggered, receiver, signal);
    };
    add(QT_TRANSLATE_NOOP("Global", "Show clipboard"), this, &CSystemTrayIcon::SigShowClipboard);
    add(QT_TRANSLATE_NOOP("Global", "Show quick paste"), this, &CSystemTrayIcon::SigShowQuickpaste);
    m_menu.addSeparator();
    add(QT_TRANSLATE_NOOP("Global", "Preferences"), hub, &CQmlHelper::sigMacMenuPreference);
    add(QT_TRANSLATE_NOOP("Global", "Connection"), hub, &CQmlHelper::sigMacMenuConnect);
    add(QT_TRANSLATE_NOOP("Global", "Report a bug..."), hub, &CQmlHelper::sigMacMenuReport);
    add(QT_TRANSLATE_NOOP("Global", "About"), hub, &CQmlHelper::sigMacMenuAbout);
    m_menu.addSeparator();
    add(QT_TRANSLATE_NOOP("Global", "Quit"), this, &CSystemTrayIcon::SigQuit);
    setContextMenu(&m_menu);
}
