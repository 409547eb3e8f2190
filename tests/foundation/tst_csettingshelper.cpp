/*
 * Tests CSettingsHelper, an INI-backed settings store: defaults for known keys, how keys map to
 * INI groups, one name method per key, shortcut defaults, autostart through handed-in callbacks,
 * reset, and the file's permissions. initTestCase sets the organisation, application name and
 * version before any store is built, and m_ini is where the store is expected to write. init
 * deletes that file before each test, so each one starts from defaults. Tests that read the file
 * through a separate QSettings call ForgetCachedFile first.
 */
#include "foundation/csettingshelper.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QMetaMethod>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {

// stat follows links. -1 marks a missing path and differs from every real mode.
int ModeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// QSettings keeps each file cached per process and reads the disk again only
// when the file's size or time changed: after this, the next QSettings sees the
// file as a new process would.
void ForgetCachedFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Opening ReadWrite creates the file if it is missing; the time is set an hour back so it
    // differs from whatever the cache recorded.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

} // namespace

class TestSettingsHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void defaults_data();
    void defaults();
    void keyNamesAreTheKeysTheFileHolds();
    void shortcutDefaultsParseBack_data();
    void shortcutDefaultsParseBack();
    void routing_data();
    void routing();
    void valueKeepsItsTypeWithinARun();
    void startAtLoginGoesThroughTheHandedAccess();
    void resetKeepsOnlyVersionAndQuitsForRestart();
    void fileIsPrivate_data();
    void fileIsPrivate();

private:
    // Path of the INI file, derived from XDG_CONFIG_HOME in initTestCase.
    QString m_ini;
};

void TestSettingsHelper::initTestCase()
{
    QCoreApplication::setOrganizationName("Tesmar");
    QCoreApplication::setApplicationName("Varnekit");
    QCoreApplication::setApplicationVersion("1.5.1");
    m_ini = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Varnekit.ini";
}

void TestSettingsHelper::init()
{
    QFile::remove(m_ini);
}

void TestSettingsHelper::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // The QVariant type matters: getIni must return it as listed, e.g. connect_port is the text
    // "3859", not an int. app_version and unknown keys have no default and give an invalid
    // variant.
    QTest::newRow("app_autoupdate") << "app_autoupdate" << QVariant(true);
    QTest::newRow("app_theme_color") << "app_theme_color" << QVariant(true);
    QTest::newRow("app_show_tray") << "app_show_tray" << QVariant(true);
    QTest::newRow("app_version") << "app_version" << QVariant();
    QTest::newRow("app_i18n") << "app_i18n" << QVariant(QString(""));
    QTest::newRow("stack_max_item_count") << "stack_max_item_count" << QVariant(50);
    QTest::newRow("stack_quickview_item_height") << "stack_quickview_item_height" << QVariant(3);
    QTest::newRow("stack_qp_hide") << "stack_qp_hide" << QVariant(0);
    QTest::newRow("connect_ip") << "connect_ip" << QVariant(QString(""));
    QTest::newRow("connect_port") << "connect_port" << QVariant(QString("3859"));
    QTest::newRow("connect_local_pwd") << "connect_local_pwd" << QVariant(QString(""));
    QTest::newRow("key_show_quick_paste_pin") << "key_show_quick_paste_pin" << QVariant(QString(""));
    QTest::newRow("unknown key") << "no_such_key" << QVariant();
}

void TestSettingsHelper::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    CSettingsHelper settings;
    const QVariant got = settings.getIni(key);
    QCOMPARE(got.isValid(), value.isValid());
    QCOMPARE(got.userType(), value.userType());
    QCOMPARE(got, value);
    // The text forms must agree on emptiness; an invalid variant and "" both count as empty.
    QVERIFY(got.toString().isEmpty() == value.toString().isEmpty());
}

// The views spell no key: each asks the store for one by a method of the key's name.
void TestSettingsHelper::keyNamesAreTheKeysTheFileHolds()
{
    // Order matters: the names are compared in the order the meta-object declares them.
    const QStringList keys = {"app_autoupdate",
                              "app_theme_color",
                              "app_show_tray",
                              "app_i18n",
                              "app_version",
                              "stack_max_item_count",
                              "stack_quickview_item_height",
                              "stack_qp_hide",
                              "connect_ip",
                              "connect_port",
                              "connect_local_pwd",
                              "key_show_clipboard",
                              "key_show_quick_paste",
                              "key_show_quick_paste_pin"};
    CSettingsHelper settings;
    const QMetaObject* meta = settings.metaObject();
    QStringList named;
    // methodOffset skips QObject's own methods; only invokable methods with no parameters that
    // return QString are counted.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method || method.parameterCount() != 0
            || method.returnType() != QMetaType::QString)
            continue;
        QString key;
        QVERIFY(method.invoke(&settings, Q_RETURN_ARG(QString, key)));
        // Each such method must return exactly its own name.
        QCOMPARE(key, QString::fromLatin1(method.name()));
        named << key;
    }
    QCOMPARE(named, keys);
}

void TestSettingsHelper::shortcutDefaultsParseBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QKeySequence>("shortcut");
    // The default text must parse back with NativeText into exactly this sequence.
    QTest::newRow("main window") << "key_show_clipboard" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    QTest::newRow("quick paste") << "key_show_quick_paste" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
}

void TestSettingsHelper::shortcutDefaultsParseBack()
{
    QFETCH(QString, key);
    QFETCH(QKeySequence, shortcut);
    CSettingsHelper settings;
    const QVariant text = settings.getIni(key);
    QCOMPARE(text.userType(), int(QMetaType::QString));
    QCOMPARE(QKeySequence(text.toString(), QKeySequence::NativeText), shortcut);
}

// Written through the store, read back from the file as another program sees it.
void TestSettingsHelper::routing_data()
{
    // rawKey is the full INI key including its group; unknown keys stay at the top level.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("rawKey");
    QTest::newRow("top level bool") << "app_autoupdate" << QVariant(false) << "app_autoupdate";
    QTest::newRow("top level version") << "app_version" << QVariant(QString("1.5.1")) << "app_version";
    QTest::newRow("stack int") << "stack_max_item_count" << QVariant(20) << "stack/stack_max_item_count";
    QTest::newRow("stack hide") << "stack_qp_hide" << QVariant(1) << "stack/stack_qp_hide";
    QTest::newRow("keyboard") << "key_show_quick_paste_pin" << QVariant(QString("Ctrl+Alt+P"))
                              << "keyboard/key_show_quick_paste_pin";
    QTest::newRow("connect port") << "connect_port" << QVariant(QString("4000")) << "connect/connect_port";
    QTest::newRow("connect password") << "connect_local_pwd" << QVariant(QString("s3cret"))
                                      << "connect/connect_local_pwd";
    QTest::newRow("unknown key") << "my_own_key" << QVariant(QString("x")) << "my_own_key";
}

void TestSettingsHelper::routing()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, rawKey);
    {
        CSettingsHelper settings;
        // The store is destroyed before the file is read, and the value is expected on disk by
        // then.
        settings.setIni(key, value);
    }
    ForgetCachedFile(m_ini);
    {
        QSettings raw(m_ini, QSettings::IniFormat);
        // Exactly one key: no defaults are written along with it.
        QCOMPARE(raw.allKeys(), QStringList{rawKey});
        QCOMPARE(raw.value(rawKey).toString(), value.toString());
    }
    // Top-level keys fall in the General section, which opens the file.
    if (!rawKey.contains('/'))
        QVERIFY(ReadFile(m_ini).startsWith("[General]\n"));

    // After a restart the file gives text; callers convert.
    CSettingsHelper settings;
    const QVariant again = settings.getIni(key);
    // After a reload every value is text, e.g. false reads back as "false".
    QCOMPARE(again.userType(), int(QMetaType::QString));
    QCOMPARE(again.toString(), value.toString());
}

void TestSettingsHelper::valueKeepsItsTypeWithinARun()
{
    CSettingsHelper settings;
    settings.setIni("stack_max_item_count", 20);
    settings.setIni("app_autoupdate", false);
    // Within one store the written types are kept: 20 stays an int.
    QCOMPARE(settings.getIni("stack_max_item_count"), QVariant(20));
    QCOMPARE(settings.getIni("app_autoupdate"), QVariant(false));
}

void TestSettingsHelper::startAtLoginGoesThroughTheHandedAccess()
{
    CSettingsHelper settings;
    // Without handed-in access, startupSetup(true) changes nothing.
    settings.startupSetup(true);
    QVERIFY(!settings.isAutoStartup());

    bool registered = false;
    // The setter records the flag and the getter reports it back, standing in for the platform
    // registration.
    settings.SetAutostartAccess([&](bool on) { registered = on; }, [&] { return registered; });
    settings.startupSetup(true);
    QVERIFY(registered);
    QVERIFY(settings.isAutoStartup());
    settings.startupSetup(false);
    QVERIFY(!settings.isAutoStartup());
    settings.sync();
    // Autostart state is kept only through the callbacks; nothing lands in the INI file.
    QCOMPARE(QSettings(m_ini, QSettings::IniFormat).allKeys(), QStringList());
}

void TestSettingsHelper::resetKeepsOnlyVersionAndQuitsForRestart()
{
    CSettingsHelper settings;
    settings.setIni("app_theme_color", false);
    settings.setIni("app_i18n", "zh_CN");
    settings.setIni("stack_max_item_count", 20);
    settings.setIni("key_show_clipboard", "Ctrl+Alt+K");
    settings.setIni("connect_local_pwd", "s3cret");
    settings.setIni("my_own_key", "x");
    // Cleared first, so a true value afterwards can only come from reset.
    qApp->setProperty(kRestartNeededProperty, false);

    settings.reset();

    // On disk at once, not only in this process: the companion starts right
    // after the loop ends and the new instance reads the file.
    QCOMPARE(ReadFile(m_ini), QByteArray("[General]\napp_version=1.5.1\n"));
    QCOMPARE(qApp->property(kRestartNeededProperty), QVariant(true));
    // After reset, reads fall back to defaults.
    QCOMPARE(settings.getIni("app_theme_color"), QVariant(true));
    QCOMPARE(settings.getIni("connect_local_pwd"), QVariant(QString("")));

    // The reset ends the event loop with quit() (code 0); the guard only stops a hang.
    QTimer guard;
    guard.setSingleShot(true);
    // On timeout, exit(1) makes exec return 1 and fail the compare rather than hang. Returning 0
    // requires reset's quit to take effect once exec starts the loop.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestSettingsHelper::fileIsPrivate_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    // The second row starts from a readable 0644 file holding a password.
    QTest::newRow("file of an earlier version, 0644") << true;
}

void TestSettingsHelper::fileIsPrivate()
{
    QFETCH(bool, existing);
    // A zero umask keeps permissions from being narrowed for us, so 0600 must come from the store
    // itself.
    const mode_t oldMask = ::umask(0);
    if (existing) {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[connect]\nconnect_local_pwd=old\n");
        file.close();
        // A 0644 file must be narrowed as soon as a store is opened.
        QVERIFY(::chmod(QFile::encodeName(m_ini).constData(), 0644) == 0);
    }
    {
        CSettingsHelper settings;
        // Constructing the store alone must leave the file at 0600, whether it was new or already
        // there.
        QCOMPARE(ModeOf(m_ini), 0600);
        settings.setIni("connect_local_pwd", "s3cret");
        settings.sync();
        // Writing the file again must not widen it.
        QCOMPARE(ModeOf(m_ini), 0600);
        // Left unsynced, so the write at destruction is checked too.
        settings.setIni("app_i18n", "zh_CN");
    }
    ::umask(oldMask);
    QCOMPARE(ModeOf(m_ini), 0600);
    ForgetCachedFile(m_ini);
    // The synced password replaced the old one in the file.
    QCOMPARE(QSettings(m_ini, QSettings::IniFormat).value("connect/connect_local_pwd").toString(), QString("s3cret"));
}

QTEST_MAIN(TestSettingsHelper)
#include "tst_csettingshelper.moc"
