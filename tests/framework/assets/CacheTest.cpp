/*
 * Checks the asset cache from its small parts upward: the JSON record kept beside a cached file,
 * the path and hash rules, the test for a path inside a folder, and then lookup, listing, moving
 * and deleting through Cache. A data file counts as cached only when a readable meta belongs to
 * it, so the tests lay out such pairs by hand and then damage or remove one half. The Cache tests
 * start an engine first, because they work in its data folder and compare times with its clock.
 */
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/assets/Cache.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/utility/FileUtility.h"

using namespace assetstest;
using namespace Strova::Assets;
using engine::Console;
using engine::LogLevel;

// The version is the one required field: without it the record is refused, while a missing MIME
// type or extension reads as an empty string.
TEST(AssetMetadata, IsCompactJsonInFieldOrderAndRefusesWhatIsNoPlainRecord) {
    AssetMetadata meta{3, "image/png", ".png"};
    EXPECT_EQ(meta.ToJson(), R"({"fileVersion":3,"mimeType":"image/png","fileExtension":".png"})");
    EXPECT_EQ(AssetMetadata::FromJson(meta.ToJson()), meta);
    EXPECT_EQ(AssetMetadata::FromJson(R"({"fileVersion":1})"), (AssetMetadata{1, "", ""}));
    // The list covers torn text, wrong types and values out of range: 4294967296 is 2^32, one more
    // than 32 unsigned bits hold. An extension must start with a dot and contain no slash, because
    // it becomes part of the data file's path and "/../../x" would lead out of the cache.
    for (const char* bad : {"", "{", R"({"fileVersion":1,"mimeType":"x")", "[]", R"({"mimeType":"x"})",
                            R"({"fileVersion":-1})", R"({"fileVersion":4294967296})", R"({"fileVersion":1.5})",
                            R"({"fileVersion":"1"})", R"({"fileVersion":1,"mimeType":3})",
                            R"({"fileVersion":1,"fileExtension":"/../../x"})", R"({"fileVersion":1,"fileExtension":"png"})",
                            R"({"fileVersion":1,"fileExtension":".p/g"})"})
        EXPECT_FALSE(AssetMetadata::FromJson(bad)) << bad;
}

TEST(AssetsUtility, PathRules) {
    EXPECT_EQ(AssetsUtility::GetFilePathInCache("//cards/a.png"), "AssetBundles/cards/a.png");
    AssetsResource resource;
    resource.identifier = "card";
    AssetsResourceVariant hd;
    hd.identifier = "hd";
    // The default variant lives at the resource's own path; another variant adds its identifier as
    // one more path segment.
    EXPECT_EQ(AssetsUtility::GetVariantCachePath(resource, resource.defaultVariant), "AssetBundles/card");
    EXPECT_EQ(AssetsUtility::GetVariantCachePath(resource, hd), "AssetBundles/card/hd");
    EXPECT_EQ(AssetsUtility::CombineUri("https://cdn.test/assets//", "//cards/a.png"), "https://cdn.test/assets/cards/a.png");
    EXPECT_THROW(AssetsUtility::CombineUri("", "a"), Strova::ArgumentException);
    const std::string url = "https://cdn.test/ads/video1.mp4?x=1";
    // The hash covers the whole URL, query included, so two URLs that end in the same file name
    // still get different base paths. The extension is left out here; the meta supplies it.
    EXPECT_EQ(AssetsUtility::GetTemporaryCacheBasePathForUrl(url), "Temp/video1_" + std::to_string(AssetsUtility::UrlHash(url)));
    EXPECT_EQ(AssetsUtility::UrlHash(""), 2166136261u);  // FNV-1a's offset basis
    // One round of 32-bit FNV-1a: the basis XOR 0x61, times 16777619, cut to 32 bits.
    EXPECT_EQ(AssetsUtility::UrlHash("a"), 0xe40c292cu);
}

// Paths are compared by whole segments after ".." is resolved. "/d/Temp/a/../x" becomes
// "/d/Temp/x" and is inside, "/d/Temp/../x" becomes "/d/x" and is not, and "/d/Temporary" merely
// shares leading letters. The folder does not count as inside itself.
TEST(FileUtility, PathsInsideAFolder) {
    using Strova::Utility::FileUtility;
    EXPECT_TRUE(FileUtility::IsPathInside("/d/Temp/x", "/d/Temp"));
    EXPECT_TRUE(FileUtility::IsPathInside("/d/Temp/a/../x", "/d/Temp/"));
    EXPECT_FALSE(FileUtility::IsPathInside("/d/Temp", "/d/Temp"));
    EXPECT_FALSE(FileUtility::IsPathInside("/d/Temp/../x", "/d/Temp"));
    EXPECT_FALSE(FileUtility::IsPathInside("/d/Temporary/x", "/d/Temp"));
    EXPECT_FALSE(FileUtility::IsPathInside("x", "/d"));
}

TEST(Cache, MetaFilesDecideWhatIsCachedAndAtWhichVersion) {
    AssetsFixture f;
    f.StartEngine();
    // The data has to exist before its meta; the order of the next steps follows from that.
    EXPECT_THROW(Cache::CreateFileMeta("AssetBundles/card", 1, "", ""), Strova::InvalidOperationException);
    f.WriteData("AssetBundles/card", "data");
    EXPECT_FALSE(Cache::ContainsFile("AssetBundles/card"));
    // Asking for the version of a file without a meta throws, so callers check ContainsFile first
    // or handle the exception.
    EXPECT_THROW(Cache::GetFileVersion("AssetBundles/card"), Strova::FileNotFoundException);
    Cache::CreateFileMeta("AssetBundles/card", 2, "application/octet-stream", "");
    EXPECT_EQ(f.ReadData("AssetBundles/card.meta"), R"({"fileVersion":2,"mimeType":"application/octet-stream","fileExtension":""})");
    EXPECT_TRUE(Cache::ContainsFile("AssetBundles/card"));
    EXPECT_EQ(Cache::GetFileVersion("AssetBundles/card"), 2u);

    // Emptying the capture ties the warning checks below to these calls. With version 2 cached,
    // asking for 2 is quiet, asking for 1 is satisfied but warns, and asking for 3 finds the copy
    // stale.
    Console::ClearCaptured();
    EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/card", 2));
    EXPECT_FALSE(Console::HasCaptured(LogLevel::Warning, "higher than required"));
    EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/card", 1));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning,
                                     "Cached resource 'AssetBundles/card' version is higher than required. It can cause "
                                     "unexpected error in future updates."));
    EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/card", 3));

    // Empty, torn or unparseable: as if there were no meta.
    for (const char* torn : {"", "{\"fileVersion\":2,\"mime", "garbage"}) {
        // The data file stays in place throughout, so the damaged meta alone makes the entry
        // vanish.
        f.WriteData("AssetBundles/card.meta", torn);
        EXPECT_FALSE(Cache::ContainsFile("AssetBundles/card")) << torn;
        EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/card", 1)) << torn;
        EXPECT_TRUE(Cache::GetFilesInDirectory("AssetBundles").empty()) << torn;
    }
}

TEST(Cache, TemporaryFilesAreFoundByTheirUrlWithTheExtensionOfTheirMeta) {
    AssetsFixture f;
    f.StartEngine();
    const std::string url = "https://cdn.test/ads/video1.mp4";
    const std::string base = AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    EXPECT_FALSE(Cache::GetCachedFilePathForUrl(url, 1).path);
    // Data and meta share the base path. The lookup reads the meta first and appends its ".mp4" to
    // find the data.
    f.WriteData(base + ".mp4", "video");
    f.WriteData(base + ".meta", AssetMetadata{2, "video/mp4", ".mp4"}.ToJson());
    auto lookup = AssetsUtility::GetTemporaryCachePathForUrl(url);
    EXPECT_EQ(lookup.path, base + ".mp4");
    ASSERT_TRUE(lookup.meta);

    // A zero access time makes it visible that the lookup below refreshes it.
    Cache::SetLastAccessTimeToFile(base + ".mp4", engine::DateTime{0, 0});
    Console::ClearCaptured();
    auto asked1 = Cache::GetCachedFilePathForUrl(url, 1);
    EXPECT_TRUE(asked1.isUpToDate);
    EXPECT_EQ(asked1.path, base + ".mp4");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Cached resource for URL '" + url + "' version is higher than required."));
    // Handed out: used now, by the engine's clock.
    EXPECT_EQ(Cache::GetLastAccessTimeToFile(base + ".mp4").unixMicros / 1000000, Cache::NowUtc().unixMicros / 1000000);
    // A stale copy is still handed out with its path; the flag alone tells the caller that version
    // 2 does not satisfy 3.
    auto asked3 = Cache::GetCachedFilePathForUrl(url, 3);
    EXPECT_FALSE(asked3.isUpToDate);
    EXPECT_EQ(asked3.path, base + ".mp4");

    Strova::Utility::FileUtility::DeleteFile(base + ".mp4", Cache::CacheTargetDirectory);
    EXPECT_FALSE(Cache::GetCachedFilePathForUrl(url, 1).path);  // a meta without its data is no copy
}

TEST(Cache, ListingMovingAndDeleting) {
    AssetsFixture f;
    f.StartEngine();
    f.WriteData("AssetBundles/a/x", "1");
    f.WriteData("AssetBundles/a/x.meta", AssetMetadata{1, "", ""}.ToJson());
    f.WriteData("AssetBundles/b/y.png", "2");
    f.WriteData("AssetBundles/b/y.meta", AssetMetadata{1, "image/png", ".png"}.ToJson());
    f.WriteData("AssetBundles/c/empty.meta", "");
    f.WriteData("AssetBundles/d/z.part", "partial");
    // The search goes into subfolders and returns data paths, not metas. The empty meta in c and
    // the partial file in d add nothing, and the comparison fixes the order too.
    EXPECT_EQ(Cache::GetFilesInDirectory("AssetBundles"), (std::vector<std::string>{"AssetBundles/a/x", "AssetBundles/b/y.png"}));
    EXPECT_EQ(Cache::GetPartialFilesInDirectory("AssetBundles"), std::vector<std::string>{"AssetBundles/d/z.part"});
    EXPECT_TRUE(Cache::GetFilesInDirectory("Nothing").empty());

    f.WriteData("AssetBundles/moved", "occupied");
    // An occupied target is logged as an error instead of thrown, and the source stays where it
    // was, which the second move relies on.
    Cache::MoveFile("AssetBundles/a/x", "AssetBundles/moved");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Cannot move file to the occupied path."));
    EXPECT_EQ(f.ReadData("AssetBundles/moved"), "occupied");
    EXPECT_FALSE(f.DataExists("AssetBundles/moved.meta"));  // its meta stays with the file that did not move
    // The folder e does not exist yet; the move creates it and takes the meta along.
    Cache::MoveFile("AssetBundles/a/x", "AssetBundles/e/x");
    EXPECT_EQ(f.ReadData("AssetBundles/e/x"), "1");
    EXPECT_TRUE(f.DataExists("AssetBundles/e/x.meta"));

    // The meta of a file with an extension sits at its base name; empty folders go with it.
    Cache::DeleteFile("AssetBundles/b/y.png", true);
    EXPECT_FALSE(f.DataExists("AssetBundles/b"));
    EXPECT_TRUE(f.DataExists("AssetBundles"));
    // With false the emptied folder stays, but the meta is still removed together with its data.
    Cache::DeleteFile("AssetBundles/e/x", false);
    EXPECT_TRUE(f.DataExists("AssetBundles/e"));
    EXPECT_FALSE(f.DataExists("AssetBundles/e/x.meta"));
}
