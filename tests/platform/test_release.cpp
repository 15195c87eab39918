/*
 * Tests the release check: parsing the manifest of release files, naming and addressing it from
 * the program's file name, verifying its signature against the pinned maker key, and fetching it
 * from a loopback HTTP server. Signed manifests are made by the maker's signing script, so the
 * tests also check that the script and the program agree on where the manifest lies and what it
 * holds. Tests that clear the maker key show that without it every verification and every fetch is
 * refused, and that a fetch then asks the host nothing.
 */
#include "platform/Release.h"
#include "support/LoopbackHttpServer.h"
#include "FileBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

// Lower-case hex SHA-256 of the bytes, the form in which the manifest carries hashes.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(ReleaseManifest, ReadsItsLinesAndRefusesAnyMalformedOne)
{
    // 64 hex digits, the length of a SHA-256 written in hex.
    const QString a(64, 'a');
    // Comment and blank lines are skipped, a line may end in CRLF, fields may be separated by
    // several spaces, the hash may be upper case and the trailing version may be left out.
    const auto manifest = release::ParseManifest(
        ("# Velona release manifest\n\nupfile/Velona.exe 1234 " + a.toUpper() + " 5\r\nhelp/velona.chm  7  " + a + "\n").toLatin1());
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->entries.size(), 2);
    const release::Entry* program = manifest->Find("upfile/Velona.exe");
    ASSERT_TRUE(program);
    EXPECT_EQ(program->size, 1234);
    // The upper-case hash in the text is stored in lower case.
    EXPECT_EQ(program->sha256, a);
    EXPECT_EQ(program->version, 5);
    // A line without a version field gets version 0.
    EXPECT_EQ(manifest->Find("help/velona.chm")->version, 0);
    EXPECT_FALSE(manifest->Find("upfile/velona.exe"));  // names are matched exactly

    // Each text must make the whole manifest refused: a short hash, a size that is not a number or
    // is negative, a version that is not a number, a missing or extra field, an absolute or parent
    // path, one path listed twice, and an HTML page in place of a manifest.
    for (const QString& bad : QStringList{"upfile/a 12 " + a.left(63), "upfile/a twelve " + a, "upfile/a -1 " + a,
                               "upfile/a 12 " + a + " five", "upfile/a 12", "upfile/a 12 " + a + " 5 extra",
                               "/etc/passwd 12 " + a, "../a 12 " + a, "upfile/a 1 " + a + "\nupfile/a 2 " + a,
                               QString("<html>점검 중</html>")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(release::ParseManifest(bad.toUtf8()));
    }
}

TEST(ReleaseManifest, InfoFileNameAndAddresses)
{
    struct Case {
        const char* program;
        const char* info;
    };
    // A trailing .exe, matched in the name's own case, becomes .inf and the rest is lower-cased;
    // any other name just gets inf appended, so VELONA.EXE gives velona.exeinf and a.exe.exe gives
    // a.exe.inf.
    for (const Case& c : {Case{"Velona.exe", "velona.inf"}, Case{"VELONA.EXE", "velona.exeinf"},
                          Case{"velona", "velonainf"}, Case{"a.exe.exe", "a.exe.inf"}})
        EXPECT_EQ(release::InfoFileName(c.program), c.info) << c.program;
    // The manifest lies under /update/ on the host, named by that rule; release files are fetched
    // by their manifest path from the host's root.
    EXPECT_EQ(release::ManifestUrl("update.example.kr", "VELONA.EXE").toString(),
              "http://update.example.kr/update/velona.exeinf");
    EXPECT_EQ(release::FileUrl("127.0.0.1:8080", "upfile/surem.dll").toString(), "http://127.0.0.1:8080/upfile/surem.dll");
}

// The tests run the program as a shop's copy is built: pinning a maker's key.
TEST(ReleaseKey, TheTestBuildPinsAKey)
{
    // The test build has a key pinned, and it is 32 bytes long.
    EXPECT_EQ(release::MakerKey().size(), 32);
}

// The maker's script signs with openssl; the program checks with libsodium.
class SignedRelease : public ::testing::Test {
protected:
    // Lays out a release of two files, signs it with the chosen signer and returns the manifest
    // text; the signature is kept in the member for the test to use.
    QByteArray sign(TestSigner signer = TestSigner::Maker)
    {
        QDir(dir.path()).mkpath("upfile");
        QDir(dir.path()).mkpath("help");
        writeFile(dir.filePath("upfile/Velona.exe"), "program");
        writeFile(dir.filePath("help/velona.chm"), "help");
        // 7 is the program's version, which only the program's line carries.
        SignTestRelease(dir.path(), "upfile/Velona.exe", 7, signer);
        signature = readFile(dir.filePath("update/velona.inf.sig"));
        return readFile(dir.filePath("update/velona.inf"));
    }
    // The maker's script with these arguments after "sign <folder> <key>"; its exit code.
    int runSign(const QStringList& args)
    {
        // Merged channels put the script's error output into output, which failing assertions
        // print.
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(ReleaseScript(), QStringList{"sign", dir.path(), TestKeyFile(TestSigner::Maker)} + args);
        script.waitForFinished(30000);
        output = script.readAll();
        // A crashed script gives -1, so it can never pass for a normal exit code.
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    PinnedTestKey key;
    QTemporaryDir dir;
    QByteArray signature;
    QByteArray output;
};

TEST_F(SignedRelease, TheMakersScriptListsEveryFileAndTheProgramVerifiesIt)
{
    const QByteArray text = sign();
    release::Manifest manifest;
    const release::Result r = release::Verify(text, signature, &manifest);
    ASSERT_TRUE(r.Ok()) << r.text.toStdString();
    ASSERT_EQ(manifest.entries.size(), 2);
    // The help file is listed first with version 0; only the program named to the script carries
    // the version given.
    EXPECT_EQ(manifest.entries[0].path, "help/velona.chm");
    EXPECT_EQ(manifest.entries[0].version, 0);
    EXPECT_EQ(manifest.entries[1].path, "upfile/Velona.exe");
    EXPECT_EQ(manifest.entries[1].size, 7);
    EXPECT_EQ(manifest.entries[1].sha256, Hex("program"));
    EXPECT_EQ(manifest.entries[1].version, 7);
}

// The script names the manifest by the program's own rule, so that it lies where the program asks.
TEST_F(SignedRelease, TheScriptWritesTheManifestWhereTheProgramFileAsksForIt)
{
    for (const char* program : {"velona", "Velona.exe", "VELONA.EXE", "a.exe.exe"}) {
        SCOPED_TRACE(program);
        // The manifest's path on the host, without its leading slash, is also its path under the
        // release folder.
        const QString manifestPath = release::ManifestUrl("host", program).path().mid(1);
        ASSERT_EQ(runSign({QString("upfile/") + program}), 0) << output.toStdString();
        release::Manifest manifest;
        // The signature lies beside the manifest, with .sig added to its name.
        const release::Result r = release::Verify(readFile(dir.filePath(manifestPath)),
                                                  readFile(dir.filePath(manifestPath + ".sig")), &manifest);
        EXPECT_TRUE(r.Ok()) << r.text.toStdString();
    }
}

TEST_F(SignedRelease, TheScriptRefusesAProgramFileTheProgramWouldNeverFetch)
{
    writeFile(dir.filePath("velona"), "program");
    // Refused: a program outside upfile/, one under update/, one that does not exist, one in a
    // subfolder of upfile/, and a version that is not a number; each exits with 2.
    for (const QStringList& args : QList<QStringList>{{"velona", "5"}, {"update/velona", "5"}, {"upfile/velona", "5"},
                                                       {"upfile/a/velona"}, {"upfile/velona", "five"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(runSign(args), 2) << output.toStdString();
    }
    // A refused run writes nothing: only the file made above remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"velona"});
}

TEST_F(SignedRelease, AnyChangedByteAnotherKeyOrNoKeyIsRefused)
{
    const QByteArray text = sign();
    QByteArray changedText = text;
    // Raising the program's version by one on its line must break the signature.
    changedText.replace("upfile/Velona.exe 7", "upfile/Velona.exe 8");
    QByteArray changedSignature = signature;
    // Flips one bit of the signature.
    changedSignature[10] = char(changedSignature[10] ^ 1);
    release::Manifest manifest;
    EXPECT_EQ(release::Verify(changedText, signature, &manifest).kind, release::Result::Refused);
    EXPECT_EQ(release::Verify(text, changedSignature, &manifest).kind, release::Result::Refused);
    // A signature one byte short of 64.
    EXPECT_EQ(release::Verify(text, signature.left(63), &manifest).kind, release::Result::Refused);
    // No refused verification filled the manifest.
    EXPECT_TRUE(manifest.entries.isEmpty());

    // sign() overwrites the signature member, so other and signature now match each other but not
    // the pinned key.
    const QByteArray other = sign(TestSigner::Other);
    EXPECT_EQ(release::Verify(other, signature, &manifest).kind, release::Result::Refused);
    // With no key pinned even a matching pair is refused, with a message of its own.
    release::MakerKey().clear();
    const release::Result none = release::Verify(other, signature, &manifest);
    EXPECT_EQ(none.kind, release::Result::Refused);
    EXPECT_EQ(none.text, release::NoKeyText);
}

TEST(ReleaseHost, FetchesTheManifestAndItsSignatureOrSaysWhyNot)
{
    PinnedTestKey key;
    LoopbackHttpServer server;
    const QString host = QString("127.0.0.1:%1").arg(server.port());
    // The server serves a signed release holding the help file and the program.
    server.serveRelease({{"help/velona.chm", "help"}}, "upfile/Velona.exe");
    release::Manifest manifest;
    const QUrl url = release::ManifestUrl(host, "Velona.exe");
    ASSERT_TRUE(release::FetchManifest(url, &manifest, {}).Ok());
    EXPECT_TRUE(manifest.Find("help/velona.chm"));
    // One request for the manifest and one for its signature.
    EXPECT_EQ(server.requests().size(), 2);

    // The signature's address now answers with a redirect; with redirects off the fetch fails as
    // unreachable, and the message names the HTTP status.
    server.respond("/update/velona.inf.sig", LoopbackHttpServer::redirect(302, "Found", server.url("/x")));
    http::Options noRedirects;
    noRedirects.followRedirects = false;
    const release::Result moved = release::FetchManifest(url, &manifest, noRedirects);
    EXPECT_EQ(moved.kind, release::Result::Unreachable);
    EXPECT_TRUE(moved.text.contains("302 Found")) << moved.text.toStdString();

    // Without the key nothing is asked of the host.
    release::MakerKey().clear();
    // Requests so far: a refused fetch without a key must not add any.
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(release::FetchManifest(url, &manifest, {}).kind, release::Result::Refused);
    EXPECT_EQ(server.requests().size(), asked);
}

}
