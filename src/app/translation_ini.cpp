/*
 * Picks the interface language from the stored choice, the system locale or English, then loads
 * and installs its compiled-in translation. GetCurTranslation only reads. LoadTr writes the
 * outcome back as the stored choice, so a name that fails to load is cleared, and the next start
 * falls back to the system language or English.
 */
#include "app/translation_ini.h"

#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "foundation/settingskeys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString WithoutSuffix(QString name)
{
    // A stored name may carry the file ending, so "de.qm" and "de" name the same translation.
    if (name.endsWith(".qm"))
        name.remove(".qm");
    return name;
}

// Always a resource path: a stored name never reaches the disk.
QString TranslationPath(const QString& name)
{
    return "://qm/" + name + ".qm";
}

} // namespace

QString Translation_Ini::GetCurTranslation()
{
    const QString stored = CSingleton<CSettingsHelper>::Instance().getIni(SettingsKey::app_i18n).toString().trimmed();
    if (!stored.isEmpty())
        return WithoutSuffix(stored);
    const QString system = QLocale::system().name();
    // A system locale with no compiled-in file falls back to English.
    return QFileInfo::exists(TranslationPath(system)) ? system : QString("en");
}

void Translation_Ini::SetCurTranslation(const QString& name)
{
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::app_i18n, WithoutSuffix(name));
}

bool LoadTr(const QString& name, QTranslator* tr)
{
    const QString path = TranslationPath(name);
    if (!tr->load(path)) {
        qWarning() << __LINE__ << "bool LoadTr(const QString &, QTranslator *)" << Translation_Ini::kLogLoadFailed
                   << path;
        Translation_Ini::SetCurTranslation("");
        return false;
    }
    Translation_Ini::SetCurTranslation(name);
    return true;
}

bool Translation_Ini::UpdateTranslation()
{
    const QString name = GetCurTranslation();
    // English needs no translator and the source texts are used as they are; LoadTr is also
    // skipped, so nothing is stored.
    if (name.isEmpty() || name == "en")
        return true;
    auto* translator = new QTranslator(qApp);
    if (!LoadTr(name, translator)) {
        translator->deleteLater();
        return false;
    }
    if (!QCoreApplication::installTranslator(translator)) {
        translator->deleteLater();
        qWarning() << __LINE__ << "bool Translation_Ini::UpdateTranslation()";
        return false;
    }
    return true;
}
