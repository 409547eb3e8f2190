// Chooses the interface language as the program does at start (with the
// settings and locale of its environment), then builds the tray menu and
// writes, one a line: "result" and UpdateTranslation's result, "stored" and
// app_i18n afterwards, "menu" and the menu's entries joined by "|". It stores
// the settings and ends.
#include "app/csystemtrayicon.h"
#include "app/entry.h"
#include "app/translation_ini.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"
#include "platform/x11/cosmac.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetOSServices(&CSingleton<COSMac>::Instance());
    InitAppBeforeLog();
    const bool result = Translation_Ini::UpdateTranslation();
    QStringList entries;
    {
        CSystemTrayIcon tray;
        for (const QAction* action : tray.contextMenu()->actions())
            entries << (action->isSeparator() ? QString("-") : action->text());
    }
    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    const QString lines = QString("result %1\nstored %2\nmenu %3\n")
                              .arg(result ? "true" : "false", settings.getIni(SettingsKey::app_i18n).toString(),
                                   entries.join('|'));
    std::fputs(lines.toUtf8().constData(), stdout);
    settings.sync();
    return 0;
}
