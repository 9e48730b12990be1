/*
 * Checks the file type records, the registry that finds them by name and the manager that combines
 * them for dialogs and drops. The fixture builds the shared records once; the tests read them
 * through accessor functions, and types or managers a test makes itself end with that test. Early
 * tests compare tables field by field, later ones follow names into the registry, where a filter
 * text such as "Subrip Files;Any File" becomes dialog globs or a yes or no for a file name. The
 * last test applies those globs to a real folder.
 */
#include "menus/FileTypes.h"
#include "controls/FileDialogFilters.h"
#include "menus/DocFileTypes.h"
#include "menus/FileType.h"
#include "menus/FileTypeManager.h"
#include "menus/FileTypeRegistry.h"
#include "menus/ImageFileTypes.h"
#include "menus/MediaFileTypes.h"
#include "menus/SubtitleFileTypes.h"

#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <set>

namespace {

// Expected values of one record. The rows are filled by position, so the order of the fields here
// must match the order in the tables below. The accessor is kept as a function, not as its result,
// so that expectRows can call it twice and compare the two pointers.
struct TypeRow
{
    const FileType* (*accessor)();
    const char* name;
    const char* extensions;
    const char* macType;
    const char* macCreator;
    const char* mime;
    bool imported;
    const char* conformsTo;
    const char* uti;
};

class FileTypesTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each one. The tests share the
    // records and the registry this fills, so whatever one test leaves registered is visible to
    // the next.
    static void SetUpTestSuite() { FileTypes::InitFileTypes(); }
};

// Compares a table with its expected rows, position by position. The ASSERT macros need a void
// function and leave just this helper when they fail; the calling test goes on with its next
// table.
void expectRows(const std::vector<TypeRow>& rows, const std::vector<const FileType*>& all)
{
    // The loop indexes both lists with the same i, so a difference in length has to stop the
    // helper first.
    ASSERT_EQ(all.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const TypeRow& row = rows[i];
        const FileType* type = row.accessor();
        SCOPED_TRACE(row.name);
        // Stops here on a null record, because the checks below dereference it.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type, row.accessor()) << "an accessor returns the same record every time";
        EXPECT_EQ(all[i], type) << "build order";
        EXPECT_EQ(type->name(), QString::fromUtf8(row.name));
        EXPECT_EQ(type->extensions(), QString::fromUtf8(row.extensions));
        EXPECT_EQ(type->macType(), QString::fromUtf8(row.macType));
        EXPECT_EQ(type->macCreator(), QString::fromUtf8(row.macCreator));
        EXPECT_EQ(type->mimeType(), QString::fromUtf8(row.mime));
        EXPECT_EQ(type->imported(), row.imported);
        EXPECT_EQ(type->conformsTo(), QString::fromUtf8(row.conformsTo));
        EXPECT_EQ(type->uti(), QString::fromUtf8(row.uti));
        EXPECT_TRUE(type->isRegistered()) << "registered during the build";
        // The record's own flag and the registry's lookup by name are asked separately, so the two
        // cannot drift apart unnoticed.
        EXPECT_TRUE(FileTypeRegistry::instance().isRegistered(type->name()));
    }
}

TEST_F(FileTypesTest, DocumentImageAndSubtitleTablesHoldTheirRecords)
{
    expectRows({{&DocFileTypes::Vell2Transcript, "Verbexa Document", ".verdoc;.vdc", "", "vXb1", "", false,
                 "public.data", "com.verbexa.transcript.verbexa2"}},
               DocFileTypes::pAllFileTypes());
    expectRows(
        {{&ImageFileTypes::BMPFiles, "BMP Files", ".bmp;.dib", "BMPf", "ogle", "", true, ", public.data", ""},
         {&ImageFileTypes::PICTFiles, "PICT Files", ".pict;.pic;.pct", "PICT", "????", "", true,
          ", public.data", ""},
         {&ImageFileTypes::JPEGFiles, "JPEG Files", ".jpeg;.jpg;.jpe", "JPEG", "????", "", true,
          ", public.data", ""}},
        ImageFileTypes::pAllFileTypes());
    // Part of the expected value as it stands: the text starts with a comma and a blank, and the
    // comparison is exact.
    const char* pd = ", public.data";
    expectRows(
        {{&SubtitleFileTypes::TextFile, "Text File", ".txt;.ascii;.text", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::AnyFile, "Any File", "", "????", "????", "", true, pd, ""},
         {&SubtitleFileTypes::HTMLFile, "HTML Files", ".html;.htm", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::XMLFile, "XML Files", ".xml", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::SubripFile, "Subrip Files", ".srt", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::STLFile, "STL Files", ".stl", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::SCCFile, "SCC Files", ".scc", "TEXT", "????", "", true, pd, ""},
         {&SubtitleFileTypes::WebVTTFile, "WebVTT Files", ".vtt", "TEXT", "????", "", true, pd, ""}},
        SubtitleFileTypes::pAllFileTypes());
}

TEST_F(FileTypesTest, MediaTableKeepsItsIrregularValues)
{
    const char* pd = ", public.data";
    using namespace MediaFileTypes;
    // The extension texts are compared character for character, including their oddities:
    // video/avi names ".avi" twice, and video/mp4 has a blank before ".m4v". Later tests count on
    // both. In this table audio/mpeg is the one row with a UTI and video/MP2T the one with a MIME
    // type. The row order matters too, since All() and the manager's lists are checked against it.
    expectRows(
        {
            {&VideoQuicktime, "video/quicktime", ".mov;.moov;.qt", "MooV", "????", "", true, pd, ""},
            {&VideoMpeg, "video/mpeg", ".m1v;.mpe;.mpeg", "MPEG", "????", "", true, pd, ""},
            {&VideoMpg, "video/mpg", ".mpg", "MPG", "????", "", true, pd, ""},
            {&AudioMp3, "audio/mp3", ".mp3", "MPG3", "????", "", true, pd, ""},
            {&AudioAiff, "audio/aiff", ".aiff;.aif;.aifc;.cdda", "AIFF", "????", "", true, pd, ""},
            {&AudioWav, "audio/wav", ".wav", ".WAV", "????", "", true, pd, ""},
            {&VideoAvi, "video/avi", ".avi;.avi;.vfw", "VfW", "TVOD", "", true, pd, ""},
            {&VideoMp4, "video/mp4", ".mp4;.mpg4; .m4v", "mpg4", "TVOD", "", true, pd, ""},
            {&AudioM4a, "audio/m4a", ".m4a", "M4A", "hook", "", true, pd, ""},
            {&AudioM4p, "audio/m4p", ".m4p", "M4P", "hook", "", true, pd, ""},
            {&ApplicationSmil, "application/smil", ".smi;.sml;.smil", ".SMI", "TVOD", "", true, pd, ""},
            {&VideoXDv, "video/x-dv", ".dv;.dif", "dvc!", "TVOD", "", true, pd, ""},
            {&VideoXMsWmv, "video/x-ms-wmv", ".wmv;.wma;.asf", "ASF_", "TVOD", "", true, pd, ""},
            {&AudioCda, "audio/cda", ".cda", "????", "????", "", true, pd, ""},
            {&Video3gpp, "video/3gpp", ".3gp;.3gpp", "3gpp", "", "", true, pd, ""},
            {&AudioAac, "audio/aac", ".aac;.adts", "adts", "", "", true, pd, ""},
            {&VideoXM4v, "video/x-m4v", ".m4v", "M4V ", "", "", true, pd, ""},
            {&AudioMpeg, "audio/mpeg", ".mpeg;.mpg;.m1s;.m1a;.mp2;.mpm;.mpa;.m2a;.mp3;.swa", "MPEG", "", "",
             true, pd, "public.mpeg"},
            {&VideoMP2T, "video/MP2T", ".mts;.m2ts;.ts", "", "", "video/MP2T", true, pd, ""},
        },
        pAllFileTypes());
    EXPECT_EQ(ImageFileTypes::pAllFileTypes().size() + 0, 3u);
    // Eleven characters of "public.data" plus the leading comma and blank make 13.
    EXPECT_EQ(QString(", public.data").size(), 13);
}

TEST_F(FileTypesTest, AllNamesTheNineteenMediaTypesInOrder)
{
    const QString all = MediaFileTypes::All();
    // The nineteen names hold 197 characters, and the 18 semicolons between them bring the text to
    // 215. Renaming or adding a type changes this number.
    EXPECT_EQ(all.size(), 215);
    EXPECT_TRUE(all.startsWith(QStringLiteral("video/quicktime;")));
    EXPECT_TRUE(all.endsWith(QStringLiteral(";video/MP2T")));
    const QStringList names = all.split(QLatin1Char(';'));
    // Must hold before the loop below reads names[0] to names[18].
    ASSERT_EQ(names.size(), 19);
    EXPECT_TRUE(names.contains(QStringLiteral("audio/cda")));
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(names[i], MediaFileTypes::pAllFileTypes()[i]->name());
}

TEST_F(FileTypesTest, FilterTextRegistersOnceAndChangesWithdrawTheRegistration)
{
    // A record of the test's own, outside the shared tables, so that changing it cannot disturb
    // the other tests.
    FileType type;
    type.setName(QStringLiteral("Probe Files"));
    type.setExtensions(QStringLiteral(".probe"));
    // The registry already holds the shared types, so the test measures the growth from here
    // instead of expecting a fixed total.
    const int before = FileTypeRegistry::instance().count();
    EXPECT_FALSE(type.isRegistered());
    // Asking for the filter text has a side effect: it registers the record under its name. The
    // returned text is just that name, without the extensions.
    EXPECT_EQ(type.toFilterText(), QStringLiteral("Probe Files"));
    EXPECT_EQ(type.toFilterText(), QStringLiteral("Probe Files"));
    EXPECT_EQ(FileTypeRegistry::instance().count(), before + 1) << "converted twice, registered once";

    // A setter drops the registration, both in the record and in the registry, so that no lookup
    // can answer with the old extensions. The next call of toFilterText brings it back with
    // ".probe2".
    type.setExtensions(QStringLiteral(".probe2"));
    EXPECT_FALSE(type.isRegistered());
    EXPECT_FALSE(FileTypeRegistry::instance().isRegistered(QStringLiteral("Probe Files")));
    EXPECT_EQ(type.toFilterText(), QStringLiteral("Probe Files"));
    EXPECT_EQ(FileTypeRegistry::instance().find(QStringLiteral("Probe Files"))->extensions, ".probe2")
        << "registered again with the new values";
    {
        // The inner block ends this record's life while the test is still running, so the registry
        // can be asked about the name afterwards.
        FileType gone;
        gone.setName(QStringLiteral("Short-lived"));
        (void)gone.toFilterText();
        EXPECT_TRUE(FileTypeRegistry::instance().isRegistered(QStringLiteral("Short-lived")));
    }
    EXPECT_FALSE(FileTypeRegistry::instance().isRegistered(QStringLiteral("Short-lived")))
        << "a destroyed record leaves the registry";
}

// The separator is added just where neither side brings one: "Subrip Files;" joined with "Any
// File" and "Text File" joined with ";XML Files" both end up with a single semicolon.
TEST_F(FileTypesTest, JoiningNamesBothTypesWithOneSeparator)
{
    EXPECT_EQ(FileType::join(*SubtitleFileTypes::SubripFile(), *SubtitleFileTypes::AnyFile()),
              QStringLiteral("Subrip Files;Any File"));
    EXPECT_EQ(FileType::join(QStringLiteral("Subrip Files;"), *SubtitleFileTypes::AnyFile()),
              QStringLiteral("Subrip Files;Any File"));
    EXPECT_EQ(FileType::join(*SubtitleFileTypes::TextFile(), QStringLiteral(";XML Files")),
              QStringLiteral("Text File;XML Files"));
}

TEST_F(FileTypesTest, PreferredExtensionIsTheFirstWithItsDot)
{
    EXPECT_EQ(SubtitleFileTypes::SubripFile()->preferredExtension(), QStringLiteral(".srt"));
    EXPECT_EQ(SubtitleFileTypes::TextFile()->preferredExtension(), QStringLiteral(".txt"));
    EXPECT_EQ(SubtitleFileTypes::HTMLFile()->preferredExtension(), QStringLiteral(".html"));
    EXPECT_EQ(DocFileTypes::Vell2Transcript()->preferredExtension(), QStringLiteral(".verdoc"));
    // A type without extensions has no preferred one; the answer is an empty text, not a lone dot.
    EXPECT_EQ(SubtitleFileTypes::AnyFile()->preferredExtension(), QString());
}

TEST_F(FileTypesTest, FiltersMatchFilesByExtensionIgnoringLetterCase)
{
    const FileTypeRegistry& registry = FileTypeRegistry::instance();
    struct Case
    {
        const char* filter;
        const char* file;
        bool accepted;
    };
    // One matching type in the filter is enough, so "Subrip Files;Any File" takes a file without
    // an extension. The last extension decides: "a.verdoc.txt" is no document, and dots in a
    // folder name do not count. "clip.M4V" passes for video/mp4 although its table entry has a
    // blank before ".m4v". An unknown or empty filter accepts nothing.
    const Case cases[] = {
        {"Verbexa Document", "/tmp/a.verdoc", true},
        {"Verbexa Document", "/tmp/A.VDC", true},
        {"Verbexa Document", "/tmp/a.verdoc.txt", false},
        {"Verbexa Document", "/tmp/verdoc", false},
        {"Subrip Files;Any File", "/tmp/notes", true},
        {"Subrip Files", "/tmp/x.SRT", true},
        {"Subrip Files", "/tmp/x.vtt", false},
        {"JPEG Files", "frame.JPG", true},
        {"video/mp4", "clip.M4V", true},
        {"No Such Type", "clip.m4v", false},
        {"", "clip.m4v", false},
        {"Text File", "/dir.with.dots/readme", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.filterAccepts(QString::fromUtf8(c.filter), QString::fromUtf8(c.file)), c.accepted)
            << c.filter << " / " << c.file;

    EXPECT_TRUE(DocFileTypes::Vell2Transcript()->matchesFileName(QStringLiteral("x.VerDoc")));
    EXPECT_TRUE(SubtitleFileTypes::AnyFile()->matchesFileName(QStringLiteral("anything")));
    // Two types claim ".mpg", and they come in the order of the media table. Any File matches this
    // name as well but is not listed.
    const QStringList mpg = registry.typesForFileName(QStringLiteral("movie.MPG"));
    EXPECT_EQ(mpg, (QStringList{"video/mpg", "audio/mpeg"}));
}

TEST_F(FileTypesTest, NameFiltersForFileDialogs)
{
    const FileTypeRegistry& registry = FileTypeRegistry::instance();
    // Each name in the filter text becomes one dialog entry, in the given order. A type without
    // extensions gets the glob "*".
    EXPECT_EQ(registry.nameFilters(QStringLiteral("Subrip Files;Any File")),
              (QStringList{"Subrip Files (*.srt)", "Any File (*)"}));
    EXPECT_EQ(registry.nameFilters(QStringLiteral("Verbexa Document")),
              (QStringList{"Verbexa Document (*.verdoc *.vdc)"}));
    EXPECT_EQ(registry.nameFilters(QStringLiteral("video/mp4;Unknown;")),
              (QStringList{"video/mp4 (*.mp4 *.mpg4 *.m4v)"}))
        << "the blank before .m4v is no part of the glob; unknown names are skipped";
}

TEST_F(FileTypesTest, ManagerCombinesEighteenMediaTypes)
{
    FileTypeManager manager;
    const QString extensions = manager.allMediaFiles().extensions();
    EXPECT_EQ(manager.allMediaFiles().name(), QStringLiteral("All Media Files"));
    // The nineteen types hold 48 extensions, repeated ones included; leaving out the single ".cda"
    // gives 47.
    EXPECT_EQ(extensions.split(QLatin1Char(';')).size(), 47);
    // The eighteen extension texts add up to 226 characters, and 17 semicolons join them.
    EXPECT_EQ(extensions.size(), 243);
    EXPECT_EQ(manager.mediaFileTypes().size(), 18u);
    EXPECT_EQ(manager.fileExtensions().size(), 18);
    EXPECT_EQ(manager.fileExtensions().front(), QStringLiteral(".mov;.moov;.qt"));
    // The manager regroups the table: the fourth entry is video/avi, the seventh in the table,
    // because the audio types that precede it there come after the video types here. The one
    // application type closes the list.
    EXPECT_EQ(manager.mediaFileTypes()[3], MediaFileTypes::VideoAvi())
        << "video first, in registration order";
    EXPECT_EQ(manager.mediaFileTypes().back(), MediaFileTypes::ApplicationSmil());
    const QStringList parts = extensions.split(QLatin1Char(';'));
    // The combined text keeps repeats. ".avi" occurs twice within video/avi itself; each of the
    // others is shared by audio/mpeg and a second type, such as video/mpg for ".mpg".
    for (const char* twice : {".avi", ".mpg", ".mpeg", ".mp3"})
        EXPECT_EQ(parts.count(QString::fromUtf8(twice)), 2) << twice;
    // ".m4v" comes from video/x-m4v and " .m4v" from video/mp4. Splitting does not trim, so they
    // count as two different texts.
    EXPECT_EQ(parts.count(QStringLiteral(".m4v")), 1);
    EXPECT_EQ(parts.count(QStringLiteral(" .m4v")), 1);
    EXPECT_FALSE(parts.contains(QStringLiteral(".cda")));
    for (const FileType* type : manager.mediaFileTypes())
        EXPECT_NE(type, MediaFileTypes::AudioCda());
}

TEST_F(FileTypesTest, ManagerFiltersAndDragTypes)
{
    FileTypeManager manager;
    // Has to be asked before the first getOpenFileTypes(false), which registers the combined type.
    EXPECT_FALSE(manager.allMediaFiles().isRegistered()) << "registered at the first media filter request";
    EXPECT_EQ(manager.getOpenFileTypes(false), QStringLiteral("All Media Files"));
    EXPECT_TRUE(manager.allMediaFiles().isRegistered());
    EXPECT_EQ(manager.getOpenFileTypes(false), QStringLiteral("All Media Files"));
    EXPECT_EQ(manager.getOpenFileTypes(true), QStringLiteral("Any File"));
    EXPECT_EQ(manager.getOpenFileTypes(true), QStringLiteral("Any File"));
    EXPECT_EQ(manager.getOpenNameFilters(true), (QStringList{"Any File (*)"}));
    const QStringList media = manager.getOpenNameFilters(false);
    ASSERT_EQ(media.size(), 1);
    // The globs follow the manager's order: the three extensions of video/quicktime, then the
    // first of video/mpeg.
    EXPECT_TRUE(media[0].startsWith(QStringLiteral("All Media Files (*.mov *.moov *.qt *.m1v ")));
    EXPECT_FALSE(media[0].contains(QStringLiteral("*.cda")));

    // Drag types cover all nineteen media types, one more than the open filter, because audio/cda
    // is included here.
    const QStringList drag = manager.getDragTypes().split(QLatin1Char(';'));
    EXPECT_EQ(drag.size(), 19);
    EXPECT_TRUE(drag.contains(QStringLiteral("audio/cda")));

    EXPECT_TRUE(manager.isMediaFile(QStringLiteral("/media/Interview.MOV")));
    EXPECT_TRUE(manager.isMediaFile(QStringLiteral("clip.m4v")));
    EXPECT_FALSE(manager.isMediaFile(QStringLiteral("track01.cda")));
    EXPECT_FALSE(manager.isMediaFile(QStringLiteral("notes.verdoc")));
    EXPECT_FALSE(manager.isMediaFile(QStringLiteral("noextension")));
    EXPECT_TRUE(manager.acceptsDroppedFile(QStringLiteral("track01.CDA")))
        << "a window accepts CD tracks as drops although the media filter does not offer them";
    EXPECT_FALSE(manager.acceptsDroppedFile(QStringLiteral("notes.txt")));
}

TEST_F(FileTypesTest, StandardDialogsTakeTheirFiltersFromTheRegisteredTypes)
{
    {
        // Lives in an inner block so that the dialog filters can be asked again after its
        // destruction.
        FileTypeManager manager;
        manager.installDialogFilters();
        // The open dialog offers what opens: its own two kinds, not the older ".vdc" that the
        // document type names but no reader takes.
        EXPECT_EQ(FileDialogFilters::document(), (QStringList{"Verbexa Document (*.verdoc *.verbexa3)"}));
        // A save offers only the extension a document is opened by again.
        EXPECT_EQ(FileDialogFilters::savedDocument(), (QStringList{"Verbexa Document (*.verdoc)"}));
        EXPECT_EQ(FileDialogFilters::anyFile(), (QStringList{"Any File (*)"}));
        EXPECT_EQ(FileDialogFilters::openFileTypes(true), (QStringList{"Any File (*)"}));
        const QStringList media = FileDialogFilters::openFileTypes(false);
        ASSERT_EQ(media.size(), 1);
        EXPECT_TRUE(media[0].startsWith(QStringLiteral("All Media Files (")));
        // The blanks on both sides show a glob in the middle of the list, with the stray blank of
        // video/mp4 gone from inside it.
        EXPECT_TRUE(media[0].contains(QStringLiteral(" *.m4v ")));
    }
    // The manager is gone: the dialogs fall back to their own filters instead of reaching it.
    EXPECT_EQ(FileDialogFilters::openFileTypes(false), FileDialogFilters::openFileTypes(true));
}

TEST_F(FileTypesTest, InitialisingAgainKeepsTheRecords)
{
    // Callers may hold on to record pointers, so a second initialisation must neither rebuild nor
    // move the records.
    const FileType* before = MediaFileTypes::VideoMP2T();
    FileTypes::InitFileTypes();
    EXPECT_TRUE(FileTypes::isInitialized());
    EXPECT_EQ(MediaFileTypes::VideoMP2T(), before);
}

// The file dialogs get each type as a name filter; the globs inside it, used the way the dialog
// uses them on a folder, must offer exactly the files of that type.
TEST_F(FileTypesTest, ImageAndSubtitleNameFiltersOfferTheirOwnFilesOnly)
{
    verbexa::test::TempFolder temp;
    QDir folder(temp.path());
    // A copy of the image list, so appending the subtitle types leaves the shared table alone.
    std::vector<const FileType*> types = ImageFileTypes::pAllFileTypes();
    // Any File would match each file in the folder and say nothing about a type's own extensions.
    for (const FileType* t : SubtitleFileTypes::pAllFileTypes())
        if (t != SubtitleFileTypes::AnyFile())
            types.push_back(t);
    QStringList allFiles;
    for (const FileType* type : types)
        for (const QString& key : type->extensionKeys()) {
            // The count gives each pair of files its own number: the first key makes "a_0.bmp" and
            // "B_0.BMP", the second "a_2.dib" and "B_2.DIB". Different first letters keep the pair
            // apart on file systems that ignore letter case.
            const QString lower = QStringLiteral("a_%1.%2").arg(allFiles.size()).arg(key);
            const QString upper = QStringLiteral("B_%1.%2").arg(allFiles.size()).arg(key.toUpper());
            for (const QString& name : {lower, upper}) {
                verbexa::test::writeBytes(folder.filePath(name), "x");
                allFiles.append(name);
            }
        }
    // Captures what stands between the parentheses at the end of a filter, for example "*.bmp
    // *.dib".
    static const QRegularExpression globList(QStringLiteral("\\(([^()]*)\\)$"));
    for (const FileType* type : types) {
        SCOPED_TRACE(type->name().toStdString());
        const QStringList filters = FileTypeRegistry::instance().nameFilters(type->toFilterText());
        ASSERT_EQ(filters.size(), 1);
        const QRegularExpressionMatch m = globList.match(filters[0]);
        ASSERT_TRUE(m.hasMatch()) << filters[0].toStdString();
        // QDir compares name filters without regard to letter case unless told otherwise, so
        // "*.bmp" must find "B_0.BMP" too.
        folder.setNameFilters(m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        const QStringList offered = folder.entryList(QDir::Files);
        QStringList expected;
        for (const QString& name : allFiles)
            if (type->matchesFileName(name))
                expected.append(name);
        // Without this, two empty sets would compare equal and the test would pass while checking
        // nothing.
        ASSERT_FALSE(expected.isEmpty());
        // Compared as sets because the folder listing is sorted and the expected names are in the
        // order of creation.
        EXPECT_EQ(QSet<QString>(offered.begin(), offered.end()),
                  QSet<QString>(expected.begin(), expected.end()));
        for (const QString& name : offered)
            EXPECT_TRUE(FileTypeRegistry::instance().filterAccepts(type->name(), name)) << name.toStdString();
    }
    // Any File offers everything.
    const QStringList any =
        FileTypeRegistry::instance().nameFilters(SubtitleFileTypes::AnyFile()->toFilterText());
    EXPECT_EQ(any, QStringList{QStringLiteral("Any File (*)")});
}

} // namespace
