// The library as a file browser uses it: loaded at run time, class factory, extractor, persist-file face.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/com/extract_image.h"
#include "platform/com/extractor_class_id.h"
#include "tests/thumbnail/document_writer_fixture.h"
#include "tests/thumbnail/loaded_library_fixture.h"
#include "thumbnail/document/thumbnail_bitmap.h"

namespace {

using namespace platform;
using namespace testdoc;

// Each test gets the loaded library, its two exported entry points and a fresh temporary folder,
// which is removed when the fixture goes.
class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed load stops the test here, before any entry point is called. Error() must then also
    // be the empty text.
    ASSERT_TRUE(library_.Loaded()) << library_.Error();
    ASSERT_STREQ(library_.Error(), "");
    getClassObject_ = library_.getClassObject;
    canUnloadNow_ = library_.canUnloadNow;
  }

  void TearDown() override {
    // canUnloadNow_ is only set once SetUp has got past the load checks. S_OK here means every
    // object and lock the test made was released, so a leaked reference fails the test that leaked
    // it.
    if (canUnloadNow_) {
      EXPECT_EQ(canUnloadNow_(), S_OK) << "an object outlived the test";
    }
  }

  // The caller owns the returned reference and must Release it. On failure the expectation is
  // recorded and null may be returned.
  IClassFactory* Factory() {
    void* object = nullptr;
    EXPECT_EQ(getClassObject_(kKelpaFileExtractorClassId, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
  }

  // A new extractor with its path loaded through the persist-file face.
  IExtractImage2* ExtractorFor(const std::filesystem::path& path) {
    // The chain runs factory, then IPersistFile, then Load, then IExtractImage2. Each step's
    // object is released once the next holds its own reference, so only the returned pointer is
    // left for the caller.
    IClassFactory* factory = Factory();
    if (!factory) return nullptr;
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersistFile, &object), S_OK);
    factory->Release();
    auto* persist = static_cast<IPersistFile*>(object);
    if (!persist) return nullptr;
    // Load takes UTF-16 text, so the UTF-8 path is converted first, and the result is dereferenced
    // without a check.
    const std::u16string wide = *Utf8ToUtf16(path.string());
    EXPECT_EQ(persist->Load(wide.c_str(), 0), S_OK);
    void* extract = nullptr;
    EXPECT_EQ(persist->QueryInterface(IID_IExtractImage2, &extract), S_OK);
    persist->Release();
    return static_cast<IExtractImage2*>(extract);
  }

  // The picture an extractor hands out for `path`, after asking for 96 x 96 synchronously.
  std::vector<std::uint8_t> Extract(const std::filesystem::path& path) {
    IExtractImage2* extractor = ExtractorFor(path);
    if (!extractor) return {};
    const Size size{96, 96};
    std::uint32_t priority = 0, flags = 0;
    // Flags of 0 ask for a synchronous location, which must answer S_OK and not pending.
    EXPECT_EQ(extractor->GetLocation(nullptr, 0, &priority, &size, 32, &flags), S_OK);
    BitmapHandle bitmap = nullptr;
    EXPECT_EQ(extractor->Extract(&bitmap), S_OK);
    extractor->Release();
    if (!bitmap) return {};
    EXPECT_EQ(bitmap->Width(), 96);
    EXPECT_EQ(bitmap->Height(), 96);
    // The 96 * 96 * 4 = 36864 bytes are copied out before the bitmap is released.
    std::vector<std::uint8_t> pixels(bitmap->Bits(), bitmap->Bits() + 96 * 96 * 4);
    bitmap->Release();
    return pixels;
  }

  LoadedThumbLibrary library_;
  DllGetClassObjectFunction getClassObject_ = nullptr;
  DllCanUnloadNowFunction canUnloadNow_ = nullptr;
  TempFolder folder_;
};

// Sets bytes 3, 7, 11 and so on to 0xFF, the fourth byte the extractor is expected to hand out
// whatever was stored.
Bytes Opaque(Bytes pixels) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
  return pixels;
}

TEST_F(LoadedLibrary, ExtractsTheStoredThumbnailWithOpaqueAlpha) {
  const Bytes stored = PatternPixels(96, 96);
  const auto path =
      folder_.Write("vase.klp", Serialise(Root({OtherChunk(kEditItemTag, 50), ThumbnailChunk(96, 96, stored)})));
  EXPECT_EQ(Extract(path), Opaque(stored));
}

TEST_F(LoadedLibrary, GivesTheDefaultPictureForDocumentsWithoutAUsableThumbnail) {
  const Bytes defaultPicture = thumbnail::DefaultThumbnailPixels();
  Bytes hostile = Serialise(Root({OtherChunk(kEditItemTag, 8), ThumbnailChunk(96, 96, PatternPixels(96, 96))}));
  // Offset 24 is the root's 16-byte header plus 8, which is the first child's total-length word. A
  // walk that advances by 0 never moves.
  PatchWord(hostile, 24, 0);  // the first child's total length: would stall a naive walk
  // None of these gives a usable thumbnail: bytes not in chunk layout, no thumbnail chunk, a 64 x
  // 64 size, a header claiming 200 wide over 96 x 96 pixels, the stalling length, and an empty
  // file. A missing file is checked after the loop.
  const std::vector<std::pair<const char*, Bytes>> documents = {
      {"flat.klp", {1, 0, 0, 0, 'E', 'D', 'T', 'C', 'U', 'R', 'V', 'E'}},
      {"none.klp", Serialise(Root({OtherChunk(kEditItemTag, 8)}))},
      {"small.klp", Serialise(Root({ThumbnailChunk(64, 64, PatternPixels(64, 64))}))},
      {"oversized.klp", Serialise(Root({ThumbnailChunk(200, 96, PatternPixels(96, 96))}))},
      {"stalling.klp", hostile},
      {"empty.klp", {}},
  };
  for (const auto& [name, bytes] : documents) {
    EXPECT_EQ(Extract(folder_.Write(name, bytes)), defaultPicture) << name;
  }
  EXPECT_EQ(Extract(folder_.path() / "missing.klp"), defaultPicture);
}

TEST_F(LoadedLibrary, AsynchronousLocationIsPendingAndALaterExtractUsesTheLoadedPath) {
  const Bytes stored = UniformPixels(96, 96, 10, 20, 30, 0);
  IExtractImage2* extractor =
      ExtractorFor(folder_.Write("async.klp", Serialise(Root({ThumbnailChunk(96, 96, stored)}))));
  ASSERT_NE(extractor, nullptr);
  const Size size{256, 256};
  // The async flag and an extra bit must come back unchanged along with the priority, and the 256
  // x 256 request does not stop the later Extract from yielding the stored pixels.
  std::uint32_t priority = 7, flags = kExtractFlagAsync | 0x20;
  EXPECT_EQ(extractor->GetLocation(nullptr, 0, &priority, &size, 32, &flags), E_PENDING);
  EXPECT_EQ(priority, 7u);
  EXPECT_EQ(flags, kExtractFlagAsync | 0x20);
  BitmapHandle bitmap = nullptr;
  ASSERT_EQ(extractor->Extract(&bitmap), S_OK);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(bitmap->Bits(), bitmap->Bits() + 96 * 96 * 4), Opaque(stored));
  bitmap->Release();
  extractor->Release();
}

TEST_F(LoadedLibrary, DateStampIsTheFilesLastWriteTimeAndFailsOnceItIsGone) {
  const auto path = folder_.Write("dated.klp", Serialise(Root({})));
  // A fixed whole-second time lets the expected stamp be computed exactly.
  const auto written = std::filesystem::file_time_type::clock::time_point(std::chrono::seconds(1700000000));
  std::filesystem::last_write_time(path, written);
  IExtractImage2* extractor = ExtractorFor(path);
  ASSERT_NE(extractor, nullptr);
  FileTime stamp;
  ASSERT_EQ(extractor->GetDateStamp(&stamp), S_OK);
  // The stamp is reassembled from its high and low 32-bit halves.
  const std::uint64_t ticks = std::uint64_t{stamp.high} << 32 | stamp.low;
  const std::uint64_t unixSeconds = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch())
          .count());
  // The expected value shifts the Unix seconds by 11644473600 and scales them by 10^7, so the
  // stamp counts tenths of a microsecond from an epoch that many seconds earlier.
  EXPECT_EQ(ticks, (unixSeconds + 11644473600ull) * 10000000ull);
  std::filesystem::remove(path);
  // E_FAIL after removal shows the time is read at each call, not kept from Load.
  EXPECT_EQ(extractor->GetDateStamp(&stamp), E_FAIL);
  extractor->Release();
}

TEST_F(LoadedLibrary, PersistFileMethodsThatDoNothingSaySo) {
  // The file need not exist: ExtractorFor still expects Load to return S_OK for it.
  IExtractImage2* extractor = ExtractorFor(folder_.path() / "any.klp");
  ASSERT_NE(extractor, nullptr);
  void* object = nullptr;
  ASSERT_EQ(extractor->QueryInterface(IID_IPersistFile, &object), S_OK);
  auto* persist = static_cast<IPersistFile*>(object);
  ClassId classId;
  OleChar* current = nullptr;
  const OleChar name[] = u"other.klp";
  EXPECT_EQ(persist->GetClassID(&classId), E_NOTIMPL);
  EXPECT_EQ(persist->IsDirty(), E_NOTIMPL);
  EXPECT_EQ(persist->Save(name, true), E_NOTIMPL);
  EXPECT_EQ(persist->SaveCompleted(name), E_NOTIMPL);
  EXPECT_EQ(persist->GetCurFile(&current), E_NOTIMPL);
  persist->Release();
  extractor->Release();
}

TEST_F(LoadedLibrary, RejectsBadArgumentsWithTheirCodes) {
  // Starting non-null shows that the refusal clears the out pointer.
  void* object = reinterpret_cast<void*>(1);
  // The factory's interface id is passed as the class id, which is not a class the library serves.
  EXPECT_EQ(getClassObject_(IID_IClassFactory, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(getClassObject_(kKelpaFileExtractorClassId, IID_IClassFactory, nullptr), E_POINTER);

  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  // A non-null outer object asks for aggregation, which is refused.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  factory->Release();

  IExtractImage2* extractor = ExtractorFor(folder_.path() / "any.klp");
  ASSERT_NE(extractor, nullptr);
  void* persist = nullptr;
  ASSERT_EQ(extractor->QueryInterface(IID_IPersistFile, &persist), S_OK);
  // 0xD800 is a high surrogate not followed by a low one, so the text is not valid UTF-16.
  const OleChar unpairedSurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(static_cast<IPersistFile*>(persist)->Load(unpairedSurrogate, 0), E_INVALIDARG);
  EXPECT_EQ(static_cast<IPersistFile*>(persist)->Load(nullptr, 0), E_POINTER);
  static_cast<IPersistFile*>(persist)->Release();
  EXPECT_EQ(extractor->GetLocation(nullptr, 0, nullptr, nullptr, 32, nullptr), E_POINTER);
  EXPECT_EQ(extractor->Extract(nullptr), E_POINTER);
  EXPECT_EQ(extractor->GetDateStamp(nullptr), E_POINTER);
  extractor->Release();
}

// Querying IUnknown through either face must give the same pointer.
TEST_F(LoadedLibrary, AllFacesShareOneIdentity) {
  IExtractImage2* extractor = ExtractorFor(folder_.path() / "any.klp");
  ASSERT_NE(extractor, nullptr);
  void* fromExtract = nullptr;
  void* fromPersist = nullptr;
  void* persist = nullptr;
  ASSERT_EQ(extractor->QueryInterface(IID_IUnknown, &fromExtract), S_OK);
  ASSERT_EQ(extractor->QueryInterface(IID_IPersist, &persist), S_OK);
  ASSERT_EQ(static_cast<IPersistFile*>(persist)->QueryInterface(IID_IUnknown, &fromPersist), S_OK);
  EXPECT_EQ(fromExtract, fromPersist);
  static_cast<IUnknown*>(fromExtract)->Release();
  static_cast<IUnknown*>(fromPersist)->Release();
  static_cast<IPersistFile*>(persist)->Release();
  extractor->Release();
}

// The library reports it cannot unload while a factory, a server lock or an instance is alive, and
// reports it can once all are gone.
TEST_F(LoadedLibrary, StaysLoadedWhileObjectsOrLocksLive) {
  EXPECT_EQ(canUnloadNow_(), S_OK);
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(true), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the server lock outlives the factory";
  factory = Factory();
  EXPECT_EQ(factory->LockServer(false), S_OK);
  // The only lock has already been released, so the count would go below zero.
  EXPECT_EQ(factory->LockServer(false), E_UNEXPECTED) << "unlocking more than was locked";
  void* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IExtractImage, &object), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  static_cast<IExtractImage*>(object)->Release();
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

}  // namespace
