/*
 * Checks how a start chooses its interface language from the system locale and the stored app_i18n
 * setting. ChooseLanguage runs translation_probe as a child process with a private XDG config and
 * cache home and a given LANG, after optionally writing app_i18n into that home's Varnekit.ini. It
 * parses the probe's "result" and "menu" output lines, then reads back what the ini file holds
 * afterwards. choice compares all of this with the rows of choice_data, and also checks whether
 * the load-failed warning appeared on the probe's standard error.
 */
#include "app/translation_ini.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEnglishMenu = "Show clipboard|Show quick paste|-|Preferences|Connection|Report a bug...|About|-|Quit";
// Same entries, order and separators as kEnglishMenu.
const QString kChineseMenu = QString::fromUtf8("显示剪贴板|显示快速粘贴|-|偏好设置|连接|报告问题...|关于|-|退出");

struct Outcome
{
    QString result;
    QString stored;
    QString menu;
    QByteArray errors;
};

// One start's choice of language, in a process of its own: the system locale
// is the process's.
Outcome ChooseLanguage(const QString& locale, const QVariant& stored)
{
    QTemporaryDir home;
    const QString ini = home.path() + "/config/Varnekit.ini";
    // An invalid QVariant writes nothing. The temporary QSettings is destroyed at the end of the
    // statement, which writes the file before the probe starts.
    if (stored.isValid())
        QSettings(ini, QSettings::IniFormat).setValue("app_i18n", stored);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    // These variables override LANG when choosing the locale, so removing them leaves LANG alone
    // to decide.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        env.remove(name);
    env.insert("LANG", locale);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(TEST_PROGRAM_DIR "/translation_probe", QStringList());
    // A timeout or a nonzero exit returns "probe failed" as the result, together with the probe's
    // standard error, which choice then reports.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {"probe failed", {}, {}, probe.readAllStandardError()};
    Outcome outcome;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        // Everything after the first space is kept, inner blanks included. For example, "stored
        // en " yields "  en ".
        const QString value = line.section(' ', 1);
        if (line.startsWith("result "))
            outcome.result = value;
        else if (line.startsWith("stored "))
            outcome.stored = value;
        else if (line.startsWith("menu "))
            outcome.menu = value;
    }
    outcome.errors = probe.readAllStandardError();
    // What the next start reads.
    outcome.stored = QSettings(ini, QSettings::IniFormat).value("app_i18n", "<none>").toString();
    return outcome;
}

} // namespace

class TestTranslationIni : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestTranslationIni::choice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("storedAfter"); // "<none>": never written
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("warned");
    // Each row gives the LANG value, the stored choice, the expected result, the ini value
    // afterwards, whether the menu is Chinese, and whether the warning appeared.
    QTest::newRow("Chinese system, no choice") << "zh_CN.UTF-8" << QVariant() << "true"
                                               << "zh_CN" << true << false;
    QTest::newRow("English system, no choice") << "en_US.UTF-8" << QVariant() << "true"
                                               << "<none>" << false << false;
    QTest::newRow("French system, no choice") << "fr_FR.UTF-8" << QVariant() << "true"
                                              << "<none>" << false << false;
    QTest::newRow("stored with the file ending") << "en_US.UTF-8" << QVariant("zh_CN.qm") << "true"
                                                 << "zh_CN" << true << false;
    // A stored choice that cannot be loaded gives "false", an empty stored value, the English menu
    // and the warning.
    QTest::newRow("ending in capitals is not removed") << "zh_CN.UTF-8" << QVariant("ZH_CN.QM") << "false"
                                                       << "" << false << true;
    QTest::newRow("English chosen, on a Chinese system") << "zh_CN.UTF-8" << QVariant("  en ") << "true"
                                                         << "  en " << false << false;
    QTest::newRow("only the ending") << "zh_CN.UTF-8" << QVariant(".qm") << "true"
                                     << ".qm" << false << false;
    QTest::newRow("no translation for the choice") << "en_US.UTF-8" << QVariant("fr") << "false"
                                                   << "" << false << true;
}

void TestTranslationIni::choice()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, stored);
    QFETCH(QString, result);
    QFETCH(QString, storedAfter);
    QFETCH(bool, chinese);
    QFETCH(bool, warned);
    const Outcome outcome = ChooseLanguage(locale, stored);
    QVERIFY2(outcome.result != "probe failed", outcome.errors.constData());
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.stored, storedAfter);
    // The tool tip stays "Varnekit"; the entries follow the language.
    QCOMPARE(outcome.menu, chinese ? kChineseMenu : kEnglishMenu);
    // The warning is looked for on the probe's standard error only.
    QCOMPARE(outcome.errors.contains(Translation_Ini::kLogLoadFailed), warned);
}

QTEST_MAIN(TestTranslationIni)
#include "tst_translation_ini.moc"
