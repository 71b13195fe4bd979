// Catalog files: written and read back equal, written only when they should
// be, replaced whole, and refused clearly when damaged.

#include "paper_fixtures.h"

#include "formats/compound_file.h"
#include "formats/doc_stream.h"
#include "formats/component_stream.h"
#include "formats/storage_error.h"
#include "formats/stream_format.h"
#include "paper/copy_papers.h"
#include "paper/program_catalog.h"
#include "paper/face_info.h"
#include "paper/papers.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvella {
namespace {

namespace fs = std::filesystem;
using test::DiscAndTrayPaper;
using test::GridPaper;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Everything a catalog holds, as comparable text.
std::vector<std::string> contents(const TPapersV2& catalog)
{
    // Turns every part of a catalog into lines of text: each paper with its stream name, any
    // ExtraInfos or PaperImages record for it, the purpose list, the update info, the company and
    // group lists and the GenreInfo entries, so two catalogs compare equal only if none of these
    // differ.
    std::vector<std::string> lines;
    for (int i = 0; i < catalog.Count(); ++i) {
        // A paper's purposes gain the catalog's when it is loaded; those are compared below.
        std::unique_ptr<TPaperInfo> paper = catalog.Papers(i).Clone();
        // Each paper is written as a component under its stream name, so a paper that comes back
        // under another stream or with any changed field gives a differing line.
        lines.push_back(catalog.StreamName(i) + " " + WriteComponent(*paper));
        for (const char* section : {"ExtraInfos", "PaperImages"})
            if (auto record = catalog.GetExtraInfo(section, paper->PaperName)) {
                std::string faces;
                // Only image records carry face object lists; each list's bytes follow a "|", so
                // an empty list still adds a separator and fill's two lists give "|" plus nine
                // bytes, then a lone "|".
                if (auto* image = dynamic_cast<TImagePaperInfo*>(record.get()))
                    for (const TFaceObjectList& list : image->FaceObjects)
                        faces += "|" + list.Bytes;
                lines.push_back(std::string(section) + " " + WriteComponent(*record) + faces);
            }
    }
    // The purpose list is put in a TPLStreamer so it is written as a component, like the papers.
    TPLStreamer purposes;
    purposes.List.Assign(catalog.PurposeList());
    lines.push_back(WriteComponent(purposes));
    // For fill's update info this gives "3 46000.250000", since std::to_string prints a double
    // with six decimals.
    lines.push_back(std::to_string(catalog.UpdateInfo().PPRNo) + " " + std::to_string(catalog.UpdateInfo().LastUpdate));
    for (const auto& list : {catalog.CompanyList(), catalog.GroupList()})
        for (const std::string& line : list)
            lines.push_back(line);
    std::vector<std::string> genre;
    catalog.ReadGlobalInfo("GenreInfo", genre);
    lines.insert(lines.end(), genre.begin(), genre.end());
    return lines;
}

// Puts something into every part that contents reads: a read-only barrel grid with a purpose of
// its own, a disc-and-tray paper, an extra-info record for the grid, an image record for the other
// paper, the update info, both lists and the genre entries.
void fill(TPapersV2& catalog)
{
    catalog.AddStandardSections();
    auto grid = GridPaper("グリッド 2x3", 2, 3, fsBarrelCD);
    grid->Face.CenterShape = csBarrel;
    grid->Face.CutCenterWidth = 150;
    grid->ReadOnly = true;
    grid->PurposeList.Add().ID = "Sticker";
    catalog.Store(*grid);
    catalog.Store(*DiscAndTrayPaper("ディスク+トレイ"));
    TExPaperInfo extra;
    extra.PaperName = "グリッド 2x3";
    extra.Company = "エーワン";
    extra.Purpose = "CDラベル";
    extra.RoundSize = 40;
    catalog.StoreExtraInfo("ExtraInfos", extra);
    TImagePaperInfo image;
    image.PaperName = "ディスク+トレイ";
    // The length 9 is given because the bytes hold zero bytes, at which a string built from a bare
    // char pointer would stop; the second list is left empty.
    image.FaceObjects = {{std::string("\1\0\0\0TPF0\x05", 9)}, {}};
    catalog.StoreExtraInfo("PaperImages", image);
    catalog.SetUpdateInfo(3, 46000.25);
    catalog.SetCompanyList({"エーワン", "Avery"});
    catalog.SetGroupList({"グリッド", "Free"});
    catalog.WriteGlobalInfo("GenreInfo", {"グリッド=CD-R・DVDラベル", "Free=ダイレクトプリント\\その他"});
}

TEST(CatalogFile, WhatIsWrittenReadsBackEqual)
{
    TempDir dir;
    std::vector<std::string> written;
    {
        // The third argument is false here, so this catalog writes its file on Close; the second
        // test shows that with true changes stay in memory.
        TPapersV2 catalog(dir.File("c.ppr"), true, false);
        fill(catalog);
        // The expected lines come from the catalog in memory, taken before Close writes it.
        written = contents(catalog);
        catalog.Close();
    }
    ASSERT_TRUE(IsCompoundFile(ReadFile(dir.File("c.ppr"))));
    TPapersV2 reopened(dir.File("c.ppr"), true, true);
    // The same call fill made, so the reopened catalog is read with the same sections.
    reopened.AddStandardSections();
    EXPECT_EQ(contents(reopened), written);
    const TPurposeList& purposes = reopened.Papers(0).PurposeList;
    EXPECT_GE(purposes.IndexOf("Sticker"), 0) << "the paper's own purposes are kept";
    EXPECT_GE(purposes.IndexOf("CDCover"), 0) << "and the catalog's merged in";
    EXPECT_FALSE(reopened.Modified()) << "opening and attaching change nothing";
}

TEST(CatalogFile, OnlyAWritableModifiedCatalogWritesItsFile)
{
    TempDir dir;
    const std::string file = dir.File("c.ppr");
    {
        TPapersV2 untouched(file, true, false);
        untouched.AddStandardSections();
        untouched.Close();
    }
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";
    {
        TPapersV2 catalog(file, true, false);
        catalog.Store(*GridPaper("p", 1, 1));
        catalog.Close();
    }
    // The bytes after one written paper, to show that the read-only session leaves them alone.
    const std::string before = ReadFile(file);
    {
        TPapersV2 readOnly(file, true, true);
        readOnly.Store(*GridPaper("q", 1, 1));
        EXPECT_EQ(readOnly.Count(), 2) << "changes live in memory";
        readOnly.Close();
    }
    EXPECT_EQ(ReadFile(file), before);
    {
        TPapersV2 catalog(file, true, false);
        catalog.Store(*GridPaper("q", 1, 1));
        EXPECT_EQ(ReadFile(file), before) << "the file is written on closing, not before";
        catalog.Close();
    }
    // Two papers, "p" and the "q" from the writable session; the read-only session's "q" never
    // reached the file.
    EXPECT_EQ(TPapersV2(file, true, true).Count(), 2);
}

TEST(CatalogFile, UserPapersAreSavedWholeAndLoadedOverTheSystemCatalog)
{
    TempDir dir;
    const std::string systemFile = dir.File("orvella.ppr");
    {
        TPapersV2 system(systemFile, true, false);
        system.AddStandardSections();
        // A read-only system paper whose name the user's paper below will also take.
        auto paper = GridPaper("shared name", 1, 2, fsDoughnut);
        paper->ReadOnly = true;
        system.Store(*paper);
        system.Close();
    }
    const std::string userFile = dir.File("user/UserPaper.ppr");
    fs::create_directories(dir.File("user"));
    {
        auto catalog = OpenProgramCatalog(systemFile, userFile);
        EXPECT_FALSE(catalog->Modified());
        catalog->Store(*GridPaper("shared name", 3, 3));
        catalog->Store(*GridPaper("mine", 1, 1));
        TExPaperInfo extra;
        extra.PaperName = "mine";
        extra.Company = "Me";
        catalog->StoreExtraInfo("ExtraInfos", extra);
        SaveUserPapers(*catalog, userFile);
    }
    {
        auto catalog = OpenProgramCatalog(systemFile, userFile);
        EXPECT_FALSE(catalog->Modified());
        std::vector<std::string> names;
        for (int i = 0; i < catalog->Count(); ++i)
            names.push_back(catalog->Papers(i).PaperName);
        // The user's paper of the same name comes back with a "$" added, while the system paper
        // keeps the plain name.
        EXPECT_EQ(names, (std::vector<std::string>{"shared name", "shared name$", "mine"}));
        EXPECT_TRUE(catalog->Papers(0).ReadOnly) << "the system paper is the one kept under its name";
        EXPECT_TRUE(catalog->GetExtraInfo("ExtraInfos", "mine"));

        // Deleting every user paper must reach the file too.
        catalog->Delete(catalog->IndexOfName("mine"));
        catalog->Delete(catalog->IndexOfName("shared name$"));
        SaveUserPapers(*catalog, userFile);
    }
    // Saving after deleting every user paper leaves an empty catalog file rather than the old one.
    EXPECT_EQ(TPapersV2(userFile, true, true).Count(), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.File("user")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"UserPaper.ppr"}) << "no temporary file stays behind";
}

// Under the extended paper selection switch users make their papers system
// papers. The system catalog is never written, so the user's file keeps
// them, read-only, with the other user papers; a later start brings them
// back as they were and a paper update never loses them.
TEST(CatalogFile, PapersTheUserMadeReadOnlyOutliveARestart)
{
    const auto namesOf = [](const TPapers& catalog) {
        std::vector<std::string> names;
        for (int i = 0; i < catalog.Count(); ++i)
            names.push_back(catalog.Papers(i).PaperName);
        return names;
    };
    TempDir dir;
    const std::string systemFile = dir.File("orvella.ppr");
    // Rewrites the system catalog with one read-only 1×2 grid per name, standing for a shipped
    // paper update.
    const auto writeSystem = [&](const std::vector<std::string>& names) {
        TPapersV2 system(systemFile, true, false, true);
        system.AddStandardSections();
        for (const std::string& name : names) {
            auto paper = GridPaper(name, 1, 2);
            paper->ReadOnly = true;
            system.Store(*paper);
        }
        system.Close();
    };
    writeSystem({"shipped"});
    const std::string userFile = dir.File("UserPaper.ppr");
    {
        auto catalog = OpenProgramCatalog(systemFile, userFile);
        auto made = GridPaper("made system", 3, 1);
        made->ReadOnly = true;
        catalog->Store(*made);
        TExPaperInfo extra;
        extra.PaperName = "made system";
        extra.Company = "Me";
        catalog->StoreExtraInfo("ExtraInfos", extra);
        catalog->Store(*GridPaper("mine", 1, 1));
        SaveUserPapers(*catalog, userFile);
    }
    EXPECT_EQ(namesOf(TPapersV2(userFile, true, true)), (std::vector<std::string>{"made system", "mine"}))
        << "the shipped papers stay out of the user's file";
    // The second start reads the file that the first start's SaveUserPapers wrote, so a load and
    // save that changed anything would show here.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto catalog = OpenProgramCatalog(systemFile, userFile);
        EXPECT_FALSE(catalog->Modified());
        EXPECT_EQ(namesOf(*catalog), (std::vector<std::string>{"shipped", "made system", "mine"}));
        const int made = catalog->IndexOfName("made system");
        EXPECT_TRUE(catalog->Papers(made).ReadOnly);
        EXPECT_EQ(catalog->Papers(made).GetFaceCount(), 3);
        EXPECT_TRUE(catalog->GetExtraInfo("ExtraInfos", "made system"));
        // Being read-only does not make the user's paper a system paper: only the one from the
        // system file counts.
        EXPECT_TRUE(IsSystemPaper(*catalog, 0));
        EXPECT_FALSE(IsSystemPaper(*catalog, made));
        // Saving what was loaded gives the same file again.
        SaveUserPapers(*catalog, userFile);
    }

    // A paper update that ships a paper of the same name keeps both.
    writeSystem({"shipped", "made system"});
    // The shipped 1×2 grid keeps the name with 2 faces; the user's 3×1 grid, still read-only,
    // becomes "made system$" with 3.
    auto catalog = OpenProgramCatalog(systemFile, userFile);
    EXPECT_EQ(namesOf(*catalog), (std::vector<std::string>{"shipped", "made system", "made system$", "mine"}));
    EXPECT_EQ(catalog->Papers(1).GetFaceCount(), 2) << "the system paper keeps its name";
    EXPECT_EQ(catalog->Papers(2).GetFaceCount(), 3);
    EXPECT_TRUE(catalog->Papers(2).ReadOnly);
}

// A reload after a paper update must not cost the user the papers added
// since the start; a reload that fails keeps the catalog in use.
TEST(CatalogFile, AReloadSavesTheUsersPapersFirstAndKeepsTheCatalogOnFailure)
{
    TempDir dir;
    const std::string systemFile = dir.File("share/orvella.ppr");
    fs::create_directories(dir.File("share"));
    {
        TPapersV2 system(systemFile, true, false);
        system.AddStandardSections();
        auto paper = GridPaper("system", 1, 1);
        paper->ReadOnly = true;
        system.Store(*paper);
        system.Close();
    }
    // The directories of this path are not created here; the later count check shows the reload
    // wrote the file there.
    const std::string userFile = dir.File("user/Orvella/1.0/UserPaper.ppr");
    SetProgramPapers(OpenProgramCatalog(systemFile, userFile));
    ProgramPapers().Store(*GridPaper("added", 2, 1));
    // Marked modified so the reload has unsaved user papers to save first.
    ProgramPapers().MarkModified();

    ReloadProgramPapers(systemFile, userFile);
    EXPECT_GE(ProgramPapers().IndexOfName("added"), 0);
    EXPECT_FALSE(ProgramPapers().Modified());
    // Only "added" is in the user's file; the system paper stays out of it.
    EXPECT_EQ(TPapersV2(userFile, true, true).Count(), 1);

    // The catalog's address, to show that a failed reload leaves the same object installed.
    TPapersV2* inUse = &ProgramPapers();
    // A system file that is not a catalog at all, so the reload throws.
    WriteFile(systemFile, "no catalog");
    EXPECT_ANY_THROW(ReloadProgramPapers(systemFile, userFile));
    EXPECT_EQ(&ProgramPapers(), inUse);
    // Clears the program-wide catalog so no later test sees this one.
    SetProgramPapers(nullptr);
}

// Writes a catalog with one paper, then lets the test damage its bytes.
std::string validCatalog(const TempDir& dir)
{
    const std::string file = dir.File("valid.ppr");
    // Without this the damaged file left by the previous round would be opened and loaded instead
    // of a fresh catalog being written.
    fs::remove(file);
    TPapersV2 catalog(file, true, false);
    catalog.Store(*GridPaper("p", 1, 1));
    catalog.Close();
    return ReadFile(file);
}

// Opens the file read-only and attaches the sections; success is a failure, and an EPaperCatalog
// must mention every fragment; any other exception escapes and fails the test.
void expectRefused(const std::string& file, const std::vector<std::string>& fragments)
{
    try {
        TPapersV2 catalog(file, true, true);
        catalog.AddStandardSections();
        FAIL() << "a damaged catalog was accepted";
    } catch (const EPaperCatalog& error) {
        const std::string message = error.what();
        for (const std::string& fragment : fragments)
            EXPECT_NE(message.find(fragment), std::string::npos) << message;
    }
}

TEST(CatalogFile, DamagedFilesAreRefusedWithAMessageNamingTheFile)
{
    TempDir dir;
    const std::string bytes = validCatalog(dir);
    // Half the bytes of a valid file, so the compound file itself is cut off.
    WriteFile(dir.File("short.ppr"), bytes.substr(0, bytes.size() / 2));
    expectRefused(dir.File("short.ppr"), {"用紙情報ファイル「short.ppr」が開けませんでした"});
    WriteFile(dir.File("text.ppr"), "not a compound file at all");
    expectRefused(dir.File("text.ppr"), {"text.ppr"});
}

TEST(CatalogFile, DamagedElementsAreNamedInTheMessage)
{
    TempDir dir;
    struct {
        const char* path;
        std::string bytes;
        const char* named;
    } const damages[] = {
        {"Papers\\$00000001", "garbage", "Papers\\$00000001"},
        {"Papers\\$00000001", WriteComponent(TPaperUpdate()), "TPaperUpdate"},
        {"UpdateInfo\\UpdateInfo", "TPF0\x07", "UpdateInfo"},
        {"PurposeList\\PurposeList", WriteComponent(TPaperUpdate()).substr(0, 10), "valid.ppr"},
    };
    for (const auto& damage : damages) {
        // A fresh valid file each round, so only one damage is present at a time.
        validCatalog(dir);
        {
            TFileStorage storage(dir.File("valid.ppr"), dmReadWrite);
            // dmCreate replaces the stream's bytes, and Commit stores them before the storage is
            // closed at the end of the block.
            TDocStream(storage, dmCreate, damage.path).WriteAll(damage.bytes);
            storage.Commit();
        }
        expectRefused(dir.File("valid.ppr"), {"valid.ppr", damage.named});
    }
}

// A catalog with damage anywhere opens or fails with one of the catalog's
// errors; the sanitizer build shows any read past what the file holds.
TEST(CatalogFile, RandomDamageNeverGetsPastTheChecks)
{
    TempDir dir;
    std::string valid;
    {
        const std::string file = dir.File("valid.ppr");
        TPapersV2 catalog(file, true, false);
        // Built with fill so that every section holds something the damage can hit.
        fill(catalog);
        catalog.Close();
        valid = ReadFile(file);
    }
    uint32_t seed = 12345;
    // A fixed seed makes the 300 rounds damage the same bytes on every run.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = valid;
        // From 1 to 6 damaged bytes a round, e.g. round 7 gives 2; the position comes from bits
        // above the eighth and the new value from bits above the sixteenth.
        for (int hits = 1 + round % 6; hits > 0; --hits)
            bytes[(next() >> 8) % bytes.size()] = char(next() >> 16);
        WriteFile(dir.File("damaged.ppr"), bytes);
        try {
            TPapersV2 catalog(dir.File("damaged.ppr"), true, true);
            catalog.AddStandardSections();
            // Loading every face and both extra records reaches damage that opening alone would
            // never read.
            for (int i = 0; i < catalog.Count(); ++i) {
                TFaceInfo face;
                for (int32_t f = 0; f < catalog.Papers(i).GetFaceCount(); ++f)
                    face.LoadFromPaper(catalog.Papers(i), f);
                catalog.GetExtraInfo("ExtraInfos", catalog.Papers(i).PaperName);
                catalog.GetExtraInfo("PaperImages", catalog.Papers(i).PaperName);
            }
            ++opened;
        } catch (const EPaperCatalog&) {
        } catch (const EStorageError&) {
        } catch (const EFilerError&) {
        }
    }
    EXPECT_GT(opened, 0) << "some damage falls where nothing is read";
}

TEST(CatalogFile, APaperWithAbsurdlyManyFacesIsRefused)
{
    TempDir dir;
    const std::string file = dir.File("many.ppr");
    {
        TPapersV2 catalog(file, true, false);
        // A writable catalog stores a 50000×50000 grid without complaint; the refusal comes only
        // when the file is read back, naming the paper's stream.
        catalog.Store(*GridPaper("huge", 50000, 50000));
        catalog.Close();
    }
    expectRefused(file, {"Papers\\$00000001", "ラベルが多すぎます"});
}

}  // namespace
}  // namespace orvella
