// The readers and the report on entries that are no regular files: each call
// returns at once with the "cannot be opened" result; a link is described
// itself and its target is never read.

#include "fileinfo/FileInfo.h"

#include "fileinfo/Fixtures.h"
#include "platform/Process.h"
#include "support/NonRegularEntries.h"

#include <QFile>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Only text 1 needs real wording, because the tests compare the first line; the others just have
// to differ from each other.
QString GermanText(int n)
{
    return n == 1 ? QStringLiteral("Dateiname") : QStringLiteral("T%1").arg(n);
}

// Compares the first six characters only, so whatever follows "a link" in the description does not
// matter.
bool IsLink(const char *what)
{
    return std::strncmp(what, "a link", 6) == 0;
}

// Looks at the raw bytes of the whole record, padding included, so it holds only if the reader
// clears the complete object and not just single fields.
bool AllZero(const TBldLevelInfo &info)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&info);
    return std::all_of(bytes, bytes + sizeof info, [](unsigned char b) { return b == 0; });
}

QString BuiltTool()
{
    return QStringLiteral(QZ_BUILD_DIR "/bldlevel");
}

// Gives each test its own PATH and TMP. The trees are declared before the guards because the
// guards take their root folders; destruction runs in reverse, so the environment is restored
// while the folders still exist.
class NonRegularFilesTest : public ::testing::Test {
protected:
    NonRegularFilesTest()
        : m_path("PATH", QFile::encodeName(m_tools.root()))
        , m_tmp("TMP", QFile::encodeName(m_temp.root()))
    {
        // The report runs the real tool; the lister is not needed here.
        QFile::link(BuiltTool(), m_tools.path("bldlevel"));
    }

    TempTree m_tools;
    TempTree m_temp;
    TempTree m_files;
    EnvGuard m_path;
    EnvGuard m_tmp;
};

} // namespace

TEST_F(NonRegularFilesTest, HeaderReadersCannotOpenThemAndPassOverLinks)
{
    // Both readers run on both suffixes, since they are called directly; the suffix matters only
    // to the report, which chooses its section by it.
    for (const QString suffix : {".gif", ".zip"}) {
        const auto entries = MakeNonRegularEntries(m_files, suffix);
        ASSERT_EQ(entries.size(), 4u);
        for (const auto &[what, path] : entries) {
            SCOPED_TRACE(std::string(what) + " " + suffix.toStdString());
            TGifInfo gif;
            TZipInfo zip;
            // A link is passed over without an error and leaves the record empty, while the other
            // kinds raise. Callers therefore see an exception only for entries that are not links.
            if (IsLink(what)) {
                EXPECT_NO_THROW(ReadGifInfo(path, gif));
                EXPECT_TRUE(gif.Signature.isEmpty());
                EXPECT_NO_THROW(ReadZipInfo(path, zip));
                EXPECT_TRUE(zip.Version.isEmpty());
                bool ok = false;
                const QStringList lines = FileInfoReport(path, GermanText, &ok);
                EXPECT_TRUE(ok);
                EXPECT_EQ(lines.value(0), "Dateiname : " + path);
                // For a link named .zip the report keeps the version line with nothing after the
                // colon; for .gif no such line appears.
                EXPECT_EQ(lines.contains("Zip need Version        : "), suffix == ".zip");
            } else {
                EXPECT_THROW(ReadGifInfo(path, gif), EFileStreamError);
                EXPECT_THROW(ReadZipInfo(path, zip), EFileStreamError);
                bool ok = false;
                EXPECT_THROW(FileInfoReport(path, GermanText, &ok), EFileStreamError);
            }
        }
    }
}

TEST_F(NonRegularFilesTest, BuildLevelReaderAndToolFindNoSignature)
{
    for (const auto &[what, path] : MakeNonRegularEntries(m_files, ".bin")) {
        SCOPED_TRACE(what);
        TBldLevelInfo info;
        // Filling the record with 'z' first makes AllZero prove that the reader cleared it.
        std::memset(&info, 'z', sizeof info);
        // The result is true although there is no signature; the zeroed record is what tells the
        // caller that none was found.
        EXPECT_TRUE(ReadBldLevel(path, info));
        EXPECT_TRUE(AllZero(info));

        const QString out = m_temp.path("out.txt");
        // The tool signals a missing signature by exit code 1 and a single output line naming the
        // path.
        EXPECT_EQ(platform::RunProgram(BuiltTool(), {path}, platform::RunMode::Wait, out), 1);
        EXPECT_EQ(OutputFileLines(out), QStringList {"unknown build level signature: " + path});

        bool ok = false;
        const QStringList lines = FileInfoReport(path, GermanText, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(lines.value(0), "Dateiname : " + path);
        EXPECT_FALSE(lines.join('\n').contains("Build level signature"));
    }
}

TEST_F(NonRegularFilesTest, ALinkIsReportedWithoutReadingItsTarget)
{
    // A 4 by 3 picture with no colour table, followed directly by the trailer.
    const QByteArray gif = QByteArray("GIF89a") + Bytes({4, 0, 3, 0, 0, 0, 0, 0x3B});
    const QByteArray signature = "xx@#Target Vendor:1.2#@Target text";
    const struct {
        const char *name;
        QByteArray bytes;
        const char *targetLine; // a line the target's own report has
    } cases[] = {
        {"picture.gif", gif, "Version                : GIF89a"},
        {"library.dll", signature, "Vendor:          Target Vendor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The targets lie in a subfolder so that each link can carry the same name and suffix, and
        // so take the same path through the report.
        const QString target = m_files.file(QStringLiteral("targets/") + c.name, c.bytes);
        const QString link = m_files.path(c.name);
        ASSERT_TRUE(QFile::link(target, link));
        bool ok = false;
        // The target's own report must hold the line first; otherwise its absence from the link's
        // report would prove nothing.
        ASSERT_TRUE(FileInfoReport(target, GermanText, &ok).contains(c.targetLine));
        const QStringList lines = FileInfoReport(link, GermanText, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(lines.value(0), "Dateiname : " + link);
        // The search is case-sensitive. It catches the vendor and text of the library; the picture
        // has no such word, so the check on the version line below covers it.
        EXPECT_FALSE(lines.join('\n').contains("Target")) << lines.join('\n').toStdString();
        EXPECT_FALSE(lines.contains(c.targetLine));
    }

    // Uses the link left by the last round of the loop, to check the reader and the tool's own
    // routine without the report around them.
    TBldLevelInfo info;
    EXPECT_TRUE(ReadBldLevel(m_files.path("library.dll"), info));
    EXPECT_TRUE(AllZero(info));
    QStringList out;
    EXPECT_EQ(BldLevelToolRun(m_files.path("library.dll"), out), 1);
}
