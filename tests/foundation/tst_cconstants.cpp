/*
 * Checks CConstants' properties: the dark and Chinese flags and the social link that follows from
 * them, given the two settings keys each row writes; values fixed in the build; and the two window
 * flags, whose notify signals must fire only on a change. Settings are written through the
 * CSingleton-held CSettingsHelper and cleared through a QSettings on the same file before each
 * CConstants is built.
 */
#include "foundation/cconstants.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The flags the views read are taken from the settings once, at construction.
class TestConstants : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void flagsFromSettings_data();
    void flagsFromSettings();
    void fixedValues();
    void visibilityFlagsSignalOnlyOnChange();
};

void TestConstants::initTestCase()
{
    // Set first, before any slot opens settings or builds a CConstants.
    QCoreApplication::setApplicationName("Varnekit");
}

void TestConstants::flagsFromSettings_data()
{
    QTest::addColumn<QVariant>("themeColor"); // invalid: not stored
    QTest::addColumn<QVariant>("i18n");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("china");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << false << false;
    // The stored theme value reads inverted: false means dark, true means light.
    QTest::newRow("dark theme chosen") << QVariant(false) << QVariant() << true << false;
    QTest::newRow("light theme chosen") << QVariant(true) << QVariant("en") << false << false;
    QTest::newRow("Chinese") << QVariant() << QVariant("zh_CN") << false << true;
    // Only the exact string zh_CN counts; another letter case or a .qm ending leaves isChina
    // false.
    QTest::newRow("Chinese in other letter case") << QVariant() << QVariant("zh_cn") << false << false;
    QTest::newRow("Chinese with the file ending") << QVariant() << QVariant("zh_CN.qm") << false << false;
}

void TestConstants::flagsFromSettings()
{
    QFETCH(QVariant, themeColor);
    QFETCH(QVariant, i18n);
    QFETCH(bool, dark);
    QFETCH(bool, china);
    CSettingsHelper& settings = CSingleton<CSettingsHelper>::Instance();
    // The same file as the settings object's, shared within the process.
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "Varnekit");
    // Both keys are removed on every row, so a value one row stored never reaches the next; only a
    // valid QVariant is written back.
    for (const auto& [key, value] : {std::pair{"app_theme_color", themeColor}, {"app_i18n", i18n}}) {
        file.remove(key);
        if (value.isValid())
            settings.setIni(key, value);
    }

    // Built after the writes above, so it sees this row's settings.
    const CConstants constants;
    QCOMPARE(constants.property("isDark").toBool(), dark);
    // theme is isDark as a number: 1 when dark, 0 otherwise.
    QCOMPARE(constants.property("theme").toInt(), dark ? 1 : 0);
    QCOMPARE(constants.property("isChina").toBool(), china);
    const QUrl social = constants.property("url_twitter").toUrl();
    // The Twitter link ends in /cn exactly when isChina holds.
    QCOMPARE(social.toString().endsWith("/cn"), china);
    QVERIFY(social.scheme() == "https");
}

void TestConstants::fixedValues()
{
    const CConstants constants;
    QCOMPARE(constants.property("isWin").toBool(), false);
    QCOMPARE(constants.property("isUWP").toBool(), false);
    QCOMPARE(constants.property("app_name").toString(), QString("Varnekit"));
    QCOMPARE(constants.property("app_ver").toString(), QString("1.5.1"));
    // No preview program on this desktop: the views hide their preview buttons.
    QCOMPARE(constants.property("tolan_path").toString(), QString());
    QCOMPARE(constants.GetTolanPath(), QString());
    QCOMPARE(constants.property("color_accent_dark").value<QColor>(), QColor(0xf8, 0x56, 0x58));
    QCOMPARE(constants.property("color_background_dark").value<QColor>(), QColor(0x22, 0x22, 0x22));
    // The views put "mailto:" in front of it.
    const QUrl mail = constants.property("url_emial_addr").toUrl();
    QVERIFY(mail.scheme().isEmpty());
    QVERIFY(mail.toString().contains('@'));
    // QVERIFY2 names the property whose link is not https.
    for (const char* link : {"url_report_bug", "url_home", "url_designer"})
        QVERIFY2(constants.property(link).toUrl().scheme() == "https", link);
    QCOMPARE(constants.property("sc_rm_model_data").toString(), QString("Ctrl+Shift+D"));
}

void TestConstants::visibilityFlagsSignalOnlyOnChange()
{
    CConstants constants;
    for (const char* name : {"main_wnd_visible", "qp_wnd_visible"}) {
        // The spy watches the notify signal looked up from each flag's own meta property.
        const QMetaProperty property = constants.metaObject()->property(constants.metaObject()->indexOfProperty(name));
        QSignalSpy changed(&constants, property.notifySignal());
        QCOMPARE(constants.property(name).toBool(), false);
        QVERIFY(constants.setProperty(name, true));
        // Setting the same value again still returns true but must not emit, so the count stays 1
        // until the value changes back.
        QVERIFY(constants.setProperty(name, true));
        QCOMPARE(changed.count(), 1);
        QVERIFY(constants.setProperty(name, false));
        QCOMPARE(changed.count(), 2);
    }
}

QTEST_MAIN(TestConstants)
#include "tst_cconstants.moc"
