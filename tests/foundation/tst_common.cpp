/*
 * Exercises the shared helpers from common.h under QtTest: MD5 of streamed variants, URL-list
 * streaming, the private temporary, cache and peer folders, whole-file saving, guarded recursive
 * removal, random strings and DOM path lookup. The anonymous-namespace helpers inspect a path with
 * lstat, so a symlink is judged as itself and not as its target. VerifyPrivate requires a real
 * folder owned by the effective user with mode 0700. init() runs before every test function. It
 * restores XDG_RUNTIME_DIR and TMPDIR from the values captured when the object was built, and it
 * deletes both fixed temporary candidates, so each test starts with neither present.
 */
#include "foundation/common.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"

#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Result of StateOf. The defaults (absent, not a link, owner 0, mode 0) are exactly what a path
// that cannot be lstat'ed reports.
struct FolderState
{
    bool exists = false;
    bool isLink = false;
    uid_t owner = 0;
    int mode = 0;
};

// Trailing slashes are stripped first, keeping a lone "/", because lstat on "link/" follows the
// link; e.g. "/run/x/" becomes "/run/x", so a symlink there reports isLink. The mode keeps only
// the permission, setuid, setgid and sticky bits.
FolderState StateOf(const QString& path)
{
    FolderState state;
    QString native = path;
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    struct stat st;
    // Any lstat failure, whether a missing path or no access, is reported as not existing.
    if (::lstat(QFile::encodeName(native).constData(), &st) != 0)
        return state;
    state.exists = true;
    state.isLink = S_ISLNK(st.st_mode);
    state.owner = st.st_uid;
    state.mode = int(st.st_mode & 07777);
    return state;
}

// The temporary folder is the first of these that is private to us.
QString RuntimeCandidate()
{
    // First candidate: the program's folder directly under XDG_RUNTIME_DIR. GetAppTempFolderPath
    // is expected to return this plus '/' when the variable is set and the folder can be made
    // private.
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath() + "/Varnekit";
}

QString TempCandidate()
{
    // Second candidate, under the system temp path (which follows TMPDIR) and suffixed with the
    // effective uid, so users sharing one temp folder get different names.
    return QDir::tempPath() + QString("/Varnekit-%1").arg(::geteuid());
}

// A failing check here returns only from this helper; the failure is still recorded, but the
// calling test keeps running.
void VerifyPrivate(const QString& path)
{
    const FolderState state = StateOf(path);
    // The path is the failure message, so a report names the folder. A symlink fails here even if
    // its target would pass.
    QVERIFY2(state.exists && !state.isLink, qPrintable(path));
    QCOMPARE(state.owner, ::geteuid());
    QCOMPARE(state.mode, 0700);
}

} // namespace

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void md5_data();
    void md5();
    void urlListStreams();
    void urlListRefusesHostileCount();
    void tempFolderIsPrivateAndRecreated();
    void tempFolderTightensOwnLooseFolder();
    void tempFolderLastResortIsPrivate();
    void tempFolderRefusesForeignFolders_data();
    void tempFolderRefusesForeignFolders();
    void tempSubFolder();
    void cacheFolderIsPrivate_data();
    void cacheFolderIsPrivate();
    void peerFolderIsOnDisk();
    void wholeFileSaveReplacesOnlyWholeFiles_data();
    void wholeFileSaveReplacesOnlyWholeFiles();
    void wholeFileSaveIntoMissingFolder();
    void folderRemoval_data();
    void folderRemoval();
    void randomStr_data();
    void randomStr();
    void getElement_data();
    void getElement();

private:
    // Captured before any test touches the environment. qgetenv gives a null array when TMPDIR is
    // unset, and init then unsets it rather than setting it empty.
    QByteArray m_runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray m_tmpdir = qgetenv("TMPDIR");
};

void TestCommon::init()
{
    qputenv("XDG_RUNTIME_DIR", m_runtime);
    if (m_tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_tmpdir);
    // A link is removed as a file, so removeRecursively never walks into whatever it points at.
    for (const QString& path : {RuntimeCandidate(), TempCandidate()}) {
        if (StateOf(path).isLink)
            QFile::remove(path);
        else
            QDir(path).removeRecursively();
    }
}

void TestCommon::md5_data()
{
    // Known values: each value's bytes written out by hand from the stream format
    // (below) and hashed outside the program. Look-alike values (the same
    // characters in another type, another file, no file) hash apart.
    QTest::addColumn<QVariant>("value");
    // The expected hashes are fixed bytes-on-the-wire results: any change to GetMd5's stream
    // version or to how a type is written changes them. The "/tmp/a" and "/tmp/b" rows check that
    // one differing character gives a different hash.
    QTest::addColumn<QString>("md5");
    // 00 00 00 0a | 00 | 00 00 00 06 | "abc" in UTF-16 big-endian
    QTest::newRow("string abc") << QVariant(QString("abc")) << "30709325fe9d5db7df9ef175a3a7ebc2";
    // The same characters in another type: 00 00 00 0c | 00 | 00 00 00 03 | "abc"
    QTest::newRow("byte array abc") << QVariant(QByteArray("abc")) << "55b6e0db9af3731729705101041f4890";
    // 00 00 04 00 | 00 | "QList<QUrl>" with its NUL | count 1 | the encoded URL
    const auto urls = [](const QStringList& paths) {
        // Builds a QVariant holding a QList<QUrl> of local-file URLs; an empty path list gives the
        // header-and-zero-count row.
        QList<QUrl> list;
        for (const QString& path : paths)
            list << QUrl::fromLocalFile(path);
        return QVariant::fromValue(list);
    };
    QTest::newRow("file url list") << urls({"/tmp/a b.txt"}) << "bef5f36b70e64d03a4c31af79778ce33";
    QTest::newRow("url list /tmp/a") << urls({"/tmp/a"}) << "9302727fad6d22ef3f92070c5578cef2";
    QTest::newRow("url list /tmp/b") << urls({"/tmp/b"}) << "6df7d06d3403459fc73b318e74123535";
    // The type's header and a count of 0.
    QTest::newRow("empty url list") << urls({}) << "2f82a2d98e35b3e70ae56f78a0b2d2b9";
}

void TestCommon::md5()
{
    QFETCH(QVariant, value);
    QFETCH(QString, md5);
    // GetMd5 must return lowercase hex text to match these rows.
    QCOMPARE(GetMd5(value), md5);
}

void TestCommon::urlListStreams()
{
    // One local path with a space and one remote https URL, so both kinds must survive the round
    // trip.
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.org/x")};
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Both sides pin the same stream version; reading with a different one than was written
        // could misread the variant header.
        out.setVersion(QDataStream::Qt_5_6);
        out << QVariant::fromValue(urls);
        QCOMPARE(out.status(), QDataStream::Ok);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_6);
    QVariant back;
    in >> back;
    QCOMPARE(in.status(), QDataStream::Ok);
    // The whole list is compared, order included.
    QCOMPARE(back.value<QList<QUrl>>(), urls);
}

// A peer's file claiming four thousand million URLs in a few bytes.
void TestCommon::urlListRefusesHostileCount()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_6);
        // The variant is built by hand: user type id, null flag 0, the type name (a char* is
        // written with its length and NUL), then a count of 0xfffffff0 followed by only one URL's
        // bytes. The reader is expected to hit the missing elements and report corruption.
        out << quint32(QMetaType::User) << qint8(0) << "QList<QUrl>" << quint32(0xfffffff0) << QByteArray("file:///x");
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_6);
    QVariant back;
    in >> back;
    // Specifically ReadCorruptData, and the variant must hold no partially filled list.
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QVERIFY(back.value<QList<QUrl>>().isEmpty());
}

void TestCommon::tempFolderIsPrivateAndRecreated()
{
    const QString path = GetAppTempFolderPath();
    // With XDG_RUNTIME_DIR as init restored it, the runtime candidate wins; every returned folder
    // path ends with '/'.
    QCOMPARE(path, RuntimeCandidate() + '/');
    VerifyPrivate(path);
    // Deleted on purpose: the next call must recreate the same folder rather than return a
    // remembered path.
    QVERIFY(QDir(path).removeRecursively());
    QCOMPARE(GetAppTempFolderPath(), path);
    VerifyPrivate(path);

    // Without the runtime variable the choice falls to the uid-named folder in the temp path.
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(GetAppTempFolderPath(), TempCandidate() + '/');
    VerifyPrivate(TempCandidate());
}

// A folder under our own name that is too open is kept and narrowed to 0700, unlike a link or
// another owner's folder.
void TestCommon::tempFolderTightensOwnLooseFolder()
{
    QVERIFY(QDir().mkpath(RuntimeCandidate()));
    QVERIFY(::chmod(QFile::encodeName(RuntimeCandidate()).constData(), 0777) == 0);
    QCOMPARE(GetAppTempFolderPath(), RuntimeCandidate() + '/');
    VerifyPrivate(RuntimeCandidate());
}

// With no usable temporary location the user's cache is the last resort: it is
// held to the same rule, so a loose folder there is tightened too.
void TestCommon::tempFolderLastResortIsPrivate()
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("file");
    // TMPDIR is pointed at a regular file, so the temp candidate cannot be a folder; QTemporaryDir
    // deletes it at the end.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    // The cache's "tmp" sub-folder is the last resort. It is made 0755 first to show the call
    // narrows it to 0700.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/tmp";
    QVERIFY(QDir().mkpath(cache));
    QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0755) == 0);
    QCOMPARE(GetAppTempFolderPath(), cache + '/');
    VerifyPrivate(cache);
    // Removed because init does not clean this location.
    QDir(cache).removeRecursively();
}

void TestCommon::tempFolderRefusesForeignFolders_data()
{
    // Rows per kind: runtime set with its name taken (falls to the temp candidate); runtime set
    // with both names taken; runtime unset with the temp name taken. In the last two, no fixed
    // name is left.
    QTest::addColumn<bool>("runtimeSet");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("taken"); // how many of the fixed names are taken
    for (const char* kind : {"link", "foreign"}) {
        QTest::addRow("runtime %s", kind) << true << kind << 1;
        QTest::addRow("runtime and temp %s", kind) << true << kind << 2;
        QTest::addRow("no runtime, temp %s", kind) << false << kind << 1;
    }
}

void TestCommon::tempFolderRefusesForeignFolders()
{
    QFETCH(bool, runtimeSet);
    QFETCH(QString, kind);
    QFETCH(int, taken);
    // chown to another uid needs root, so "foreign" rows skip for normal users.
    if (kind == "foreign" && ::geteuid() != 0)
        QSKIP("making a folder of another owner needs root");
    if (!runtimeSet)
        qunsetenv("XDG_RUNTIME_DIR");

    // Candidates in the order GetAppTempFolderPath tries them: the runtime one first when set,
    // then the temp one.
    QStringList candidates{TempCandidate()};
    if (runtimeSet)
        candidates.prepend(RuntimeCandidate());
    // E.g. runtime set and taken 2: names holds both candidates and fallbacks is empty, so only
    // "private and outside both names" is checked.
    const QStringList names = candidates.mid(0, taken);
    const QStringList fallbacks = candidates.mid(taken); // empty: a folder of a fresh name

    QTemporaryDir target; // where a link points: must stay untouched
    QVERIFY(target.isValid());
    for (const QString& name : qAsConst(names)) {
        if (kind == "link") {
            // The link points at a folder we own, so only being a link, not ownership, makes it
            // unusable.
            QVERIFY(QFile::link(target.path(), name));
        } else {
            QVERIFY(QDir().mkpath(name));
            QVERIFY(::chown(QFile::encodeName(name).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(name).constData(), 0777) == 0);
        }
    }

    const QString path = GetAppTempFolderPath();
    for (const QString& name : qAsConst(names))
        QVERIFY2(!path.startsWith(name + '/'), qPrintable(path));
    if (!fallbacks.isEmpty())
        QCOMPARE(path, fallbacks.first() + '/');
    VerifyPrivate(path);
    // Sub-folders hang under the same chosen root.
    QVERIFY(GetAppTempFolderPath("peer").startsWith(path));
    // Nothing may have been created through a link.
    QVERIFY(QDir(target.path()).isEmpty());
    // A folder not ours is never tightened or otherwise changed.
    if (kind == "foreign")
        QCOMPARE(StateOf(names.first()).mode, 0777);
    // The same folder again on the next call, and again after removal.
    QCOMPARE(GetAppTempFolderPath(), path);
    QVERIFY(QDir(path).removeRecursively());
    const QString again = GetAppTempFolderPath();
    VerifyPrivate(again);
    QVERIFY(QDir(target.path()).isEmpty());

    // A fresh-name folder is not one init deletes, so it is removed here.
    QDir(again).removeRecursively();
}

void TestCommon::tempSubFolder()
{
    const QString a = GetAppTempFolderPath("x");
    // "x" and "x/" give the same path with one trailing slash, and the folder exists on disk.
    QCOMPARE(GetAppTempFolderPath("x/"), a);
    QCOMPARE(a, GetAppTempFolderPath() + "x/");
    QVERIFY(QFileInfo(a).isDir());
}

void TestCommon::cacheFolderIsPrivate_data()
{
    // Only a loose folder of ours is accepted, by being narrowed to 0700; a link or another
    // owner's folder at the cache root or at its "clipboard" sub-folder is refused.
    QTest::addColumn<QString>("taken"); // "cache" or "sub": the folder set up beforehand
    QTest::addColumn<QString>("kind"); // "loose", "link" or "foreign"
    QTest::addColumn<bool>("accepted");
    for (const char* taken : {"cache", "sub"}) {
        QTest::addRow("%s loose", taken) << taken << "loose" << true;
        QTest::addRow("%s link", taken) << taken << "link" << false;
        QTest::addRow("%s of another user", taken) << taken << "foreign" << false;
    }
}

// The cache holds the history and pictures: ours and private, or not used at all.
void TestCommon::cacheFolderIsPrivate()
{
    QFETCH(QString, taken);
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    if (kind == "foreign" && ::geteuid() != 0)
        QSKIP("making a folder of another owner needs root");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Start with no cache folder; removeRecursively also returns true when the folder is already
    // absent.
    QVERIFY(QDir(cache).removeRecursively());
    const QString folder = taken == "cache" ? cache : cache + "/clipboard";
    QTemporaryDir target; // where a link points: must stay untouched
    // The parent is made first so the link or folder can be created at "folder" itself.
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    if (kind == "link") {
        QVERIFY(QFile::link(target.path(), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // 0755 is loose, so an accepted row proves the call narrows it.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        if (kind == "foreign")
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    }

    const QString path = GetAppCacheFolderPath("clipboard");
    // Files are named only through their folders: a refused folder names none.
    QCOMPARE(HistoryFilePath(false), accepted ? cache + "/clipboard/history" : QString());
    // The log sits at the cache root: with only "sub" refused, the root is still ours and the log
    // path is still given.
    QCOMPARE(CacheFilePath("Varnekit.log"), accepted || taken == "sub" ? cache + "/Varnekit.log" : QString());
    if (accepted) {
        QCOMPARE(path, cache + "/clipboard/");
        VerifyPrivate(cache);
        VerifyPrivate(path);
    } else {
        QCOMPARE(path, QString());
        QVERIFY(QDir(target.path()).isEmpty());
        if (kind == "foreign")
            QCOMPARE(StateOf(folder).mode, 0755);
    }
    // A ".." component is refused, and nothing may appear beside the cache.
    QCOMPARE(GetAppCacheFolderPath("../elsewhere"), QString());
    QVERIFY(!QFileInfo::exists(QFileInfo(cache).absolutePath() + "/elsewhere"));
    // Removes a link at "folder" without touching its target; the cache tree follows.
    QFile::remove(folder);
    QDir(cache).removeRecursively();
}

// What peers send lands on disk in the private cache, not in the RAM-backed runtime folder.
void TestCommon::peerFolderIsOnDisk()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The peer's address becomes one folder name under "peers".
    const QString path = GetPeerFolderPath("10.0.0.7");
    QCOMPARE(path, cache + "/peers/10.0.0.7/");
    QCOMPARE(GetPeersFolderPath(), cache + "/peers/");
    VerifyPrivate(cache + "/peers");
    VerifyPrivate(path);
    // ".." is refused as a peer name rather than leading out of "peers".
    QCOMPARE(GetPeerFolderPath(".."), QString());
}

void TestCommon::wholeFileSaveReplacesOnlyWholeFiles_data()
{
    QTest::addColumn<bool>("full_disk");
    QTest::addColumn<int>("size");
    // writer_done false means the writer accepted every byte but still reports failure.
    QTest::addColumn<bool>("writer_done");
    QTest::newRow("saved") << false << 100 << true;
    QTest::newRow("writer gives up") << false << 100 << false;
    // Bytes Qt still holds in its buffer when the file is committed: the trap.
    QTest::newRow("full disk, a few bytes") << true << 100 << true;
    // 64 KiB is meant to exceed Qt's write buffer, so the disk refuses bytes while the writer is
    // still writing, not only when the file is committed.
    QTest::newRow("full disk, more than Qt's buffer") << true << 64 * 1024 << true;
}

void TestCommon::wholeFileSaveReplacesOnlyWholeFiles()
{
    QFETCH(bool, full_disk);
    QFETCH(int, size);
    QFETCH(bool, writer_done);
    QTemporaryDir dir;
    const QString folder = dir.filePath("disk");
    // A small disk is mounted only for the full-disk rows.
    QScopedPointer<SmallDisk> disk;
    if (full_disk) {
        disk.reset(new SmallDisk(folder));
        SKIP_WITHOUT_SMALL_DISK(*disk);
    }
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/file";
    const QByteArray old_bytes("the last whole file");
    const QByteArray new_bytes(size, 'n');
    // A writer factory: the writer succeeds only if the device accepted every byte and done is
    // true. It captures bytes by reference, which is fine because old_bytes and new_bytes outlive
    // each save.
    const auto write = [&](const QByteArray& bytes, bool done) {
        return [&bytes, done](QIODevice& file) { return file.write(bytes) == bytes.size() && done; };
    };
    QVERIFY(SaveWholeFile(path, write(old_bytes, true)).saved());
    if (full_disk)
        QVERIFY(disk->Fill());

    const WholeFileSave result = SaveWholeFile(path, write(new_bytes, writer_done));
    // Only the "saved" row may replace the file; every other row must report NotWritten with error
    // text and leave the old bytes.
    const bool saved = !full_disk && writer_done;
    QCOMPARE(result.outcome, saved ? WholeFileSave::Saved : WholeFileSave::NotWritten);
    QCOMPARE(result.error.isEmpty(), saved);
    QCOMPARE(ReadFile(path), saved ? new_bytes : old_bytes);
    // Hidden files are listed so that a leftover temporary file from the failed save would show;
    // on a full disk only the disk's own filler may sit beside "file".
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, full_disk ? QStringList({".filler", "file"}) : QStringList{"file"});

    if (!full_disk)
        return;
    // With space freed the same save must succeed, so a failed save leaves nothing that blocks
    // later ones.
    QVERIFY(disk->Free());
    QVERIFY(SaveWholeFile(path, write(new_bytes, true)).saved());
    QCOMPARE(ReadFile(path), new_bytes);
}

void TestCommon::wholeFileSaveIntoMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/file");
    // The parent folder is missing and is not created, so the outcome is NotOpened and no file
    // appears.
    const WholeFileSave result = SaveWholeFile(path, [](QIODevice& file) { return file.write("x") == 1; });
    QCOMPARE(result.outcome, WholeFileSave::NotOpened);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestCommon::folderRemoval_data()
{
    // "~" is a folder of the user's own files (also the current folder), "temp" the
    // program's temporary folder and "cache" its cache folder.
    QTest::addColumn<QString>("path");
    // Paths starting with "cache", "temp" or "~" are rewritten to real folders in folderRemoval;
    // the others are used as given, relative to the current folder.
    QTest::addColumn<bool>("removed");
    QTest::newRow("empty: the current folder") << "" << false;
    QTest::newRow("relative") << "inside" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("the user's folder") << "~" << false;
    QTest::newRow("the cache folder itself") << "cache" << false;
    QTest::newRow("out of the cache by ..") << "cache/../outside" << false;
    QTest::newRow("out of temp by ..") << "temp/../outside" << false;
    QTest::newRow("peer folder linking out") << "cache/peers/link-out" << false;
    QTest::newRow("peer folder linking to the history") << "cache/peers/link-in" << false;
    QTest::newRow("inside a linked folder") << "cache/peers/link-out/inside" << false;
    QTest::newRow("a peer's folder") << "cache/peers/10.0.0.7" << true;
    QTest::newRow("the temporary folder") << "temp" << true;
    QTest::newRow("a temporary sub-folder") << "temp/offers/x" << true;
    QTest::newRow("missing inside the cache") << "cache/peers/gone" << true;
}

// Only the program's own folders go; whatever else a path leads to stays, and the
// refusal is logged.
void TestCommon::folderRemoval()
{
    QFETCH(QString, path);
    QFETCH(bool, removed);
    // Both paths end with '/', which the concatenations below rely on (e.g. cache + "clipboard").
    const QString cache = GetAppCacheFolderPath();
    const QString temp = GetAppTempFolderPath();
    QVERIFY(!cache.isEmpty() && !temp.isEmpty());
    QTemporaryDir user;
    QVERIFY(QDir().mkpath(user.filePath("inside")));
    QFile(user.filePath("file")).open(QIODevice::WriteOnly);
    // The user folder becomes the current folder, so "", "." and "inside" resolve into it.
    QVERIFY(QDir::setCurrent(user.path()));
    QStringList outside; // beside the cache and the temporary folder: not ours
    for (const QString& root : {cache, temp}) {
        // Since root ends with '/', "../outside" resolves to a sibling of the cache or temporary
        // folder, e.g. "/c/" gives "/outside".
        outside << QDir::cleanPath(root + "../outside");
        QVERIFY(QDir().mkpath(outside.last()));
        QFile(outside.last() + "/file").open(QIODevice::WriteOnly);
    }
    const QString peers = GetAppCacheFolderPath("peers");
    // Links from an earlier row are removed first because QFile::link fails when the name exists.
    QFile::remove(peers + "link-out");
    QFile::remove(peers + "link-in");
    QVERIFY(QFile::link(user.path(), peers + "link-out"));
    // link-in points inside the cache, yet it is still expected to be refused.
    QVERIFY(QFile::link(cache + "clipboard", peers + "link-in"));
    QVERIFY(QDir().mkpath(GetAppCacheFolderPath("clipboard") + "sub"));
    const QString peer = GetPeerFolderPath("10.0.0.7");
    QFile(peer + "history").open(QIODevice::WriteOnly);
    QFile(GetAppTempFolderPath("offers/x") + "history").open(QIODevice::WriteOnly);

    QString target = path;
    // chopped(1) drops the trailing '/' so the rest of the row's path joins cleanly; e.g. cache
    // "/c/" turns "cache/../outside" into "/c/../outside".
    if (target.startsWith("cache"))
        target.replace(0, 5, cache.chopped(1));
    else if (target.startsWith("temp"))
        target.replace(0, 4, temp.chopped(1));
    else if (target.startsWith('~'))
        target.replace(0, 1, user.path());
    if (!removed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to remove"));
    // The "missing inside the cache" row expects true for a folder that does not exist.
    QCOMPARE(RemoveFolderRecursively(target), removed);

    // Nothing of the user's and nothing else of the program's went.
    QVERIFY(QFileInfo::exists(user.filePath("file")));
    QVERIFY(QFileInfo::exists(user.filePath("inside")));
    for (const QString& folder : qAsConst(outside))
        QVERIFY2(QFileInfo::exists(folder + "/file"), qPrintable(folder));
    QVERIFY(QFileInfo::exists(cache + "clipboard/sub"));
    QVERIFY(QFileInfo(peers + "link-out").isSymLink());
    QVERIFY(QFileInfo(peers + "link-in").isSymLink());
    // The peer's history goes only in the row that removes that peer's folder.
    QCOMPARE(QFileInfo::exists(peer + "history"), path != "cache/peers/10.0.0.7");
    // The offers history goes only when a temp row was removed: the temp folder itself or
    // "temp/offers/x".
    QCOMPARE(QFileInfo::exists(temp + "offers/x/history"), !(removed && path.startsWith("temp")));
    if (removed)
        QVERIFY(!QFileInfo::exists(target));

    // Leave the user folder before QTemporaryDir deletes it.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    QFile::remove(peers + "link-out");
    QFile::remove(peers + "link-in");
    for (const QString& folder : qAsConst(outside))
        QDir(folder).removeRecursively();
}

void TestCommon::randomStr_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("8") << 8;
    QTest::newRow("200") << 200;
    // Zero and negative lengths check the empty result.
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
}

void TestCommon::randomStr()
{
    QFETCH(int, length);
    // The length is passed as short, as GetRandomStr takes it.
    const QString text = GetRandomStr(short(length));
    QCOMPARE(text.size(), qMax(length, 0));
    // For lengths up to zero the result is a null string, not merely an empty one.
    QCOMPARE(text.isNull(), length <= 0);
    // Each character must be an ASCII letter or digit.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 128 && c.isLetterOrNumber(), qPrintable(text));
}

void TestCommon::getElement_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("path");
    // The empty-path row returns the start element itself; in the "no document" row setContent
    // fails, so the start element is null.
    QTest::addColumn<QString>("found"); // tag of the element reached, empty when none
    const QStringList feed{"channel", "item", "enclosure"};
    QTest::newRow("full path") << "<rss><channel><item><enclosure/></item></channel></rss>" << feed << "enclosure";
    QTest::newRow("channel without items") << "<rss><channel/></rss>" << feed << "";
    QTest::newRow("empty path") << "<rss/>" << QStringList() << "rss";
    QTest::newRow("no document") << "" << feed << "";
}

void TestCommon::getElement()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, path);
    QFETCH(QString, found);
    QDomDocument doc;
    doc.setContent(xml);
    QDomElement out;
    // The return value is true exactly when an element was reached; otherwise out stays null and
    // its tag name is empty.
    QCOMPARE(GetElement(doc.documentElement(), path, out), !found.isEmpty());
    QCOMPARE(out.tagName(), found);
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
