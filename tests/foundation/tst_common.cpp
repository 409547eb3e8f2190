#include "foundation/common.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void md5_data();
    void md5();
    void md5TellsTypesApart();
    void tempFolderIsPrivateAndRecreated();
    void tempSubFolder();
};

void TestCommon::md5_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("md5");
    QTest::newRow("string abc") << QVariant(QString("abc")) << "30709325fe9d5db7df9ef175a3a7ebc2";
}

void TestCommon::md5()
{
    QFETCH(QVariant, value);
    QFETCH(QString, md5);
    QCOMPARE(GetMd5(value), md5);
}

void TestCommon::md5TellsTypesApart()
{
    QCOMPARE(GetMd5(QString("abc")), GetMd5(QString("abc")));
    QVERIFY(GetMd5(QString("abc")) != GetMd5(QByteArray("abc")));
}

void TestCommon::tempFolderIsPrivateAndRecreated()
{
    const QString path = GetAppTempFolderPath();
    QVERIFY(path.endsWith('/'));
    QVERIFY(QDir(path).removeRecursively());
    QCOMPARE(GetAppTempFolderPath(), path);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(st.st_uid, ::getuid());
}

void TestCommon::tempSubFolder()
{
    const QString a = GetAppTempFolderPath("x");
    QCOMPARE(GetAppTempFolderPath("x/"), a);
    QVERIFY(a.endsWith("x/"));
    QVERIFY(QFileInfo(a).isDir());
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
