// The host's layouts, layout and render commands, run as a user runs them.
#include "catalogue_expected.h"
#include "host_process.h"

#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using layout_model::kCatalogue;
using testing_support::HostRun;
using testing_support::RunHost;

namespace {

// Holds one COM reference and releases it at the end of the scope, so ReadPng can return early
// without leaking. Copying is forbidden because both copies would release the same reference. The
// address of p is handed to functions that fill it in, so it should still be null then.
template <typename T> struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p != nullptr)
            p->Release();
    }
};

// A decoded picture, four bytes per pixel, with rows stored one after another without padding.
struct Image {
    UINT width = 0, height = 0;
    std::vector<BYTE> bgra;
    // The bytes are in the order blue, green, red, alpha, so they are swapped for RGB and alpha is
    // dropped. In a picture 300 wide, pixel (2, 1) starts at byte (300 + 2) * 4 = 1208. The
    // coordinates are not checked against the size.
    COLORREF at(UINT x, UINT y) const {
        const BYTE* px = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        return RGB(px[2], px[1], px[0]);
    }
};

// Decodes the first frame and converts it to 32-bit BGRA whatever the file's own format. The chain
// of || stops at the first failure, so no step uses an interface that an earlier one did not
// deliver. COM must be initialised on the calling thread, which HostLayouts does.
bool ReadPng(const std::wstring& path, Image& out) {
    Com<IWICImagingFactory> factory;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p))) ||
        FAILED(factory.p->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
        FAILED(decoder.p->GetFrame(0, &frame.p)) ||
        FAILED(factory.p->CreateFormatConverter(&converter.p)) ||
        FAILED(converter.p->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA,
                                       WICBitmapDitherTypeNone, nullptr, 0,
                                       WICBitmapPaletteTypeCustom)) ||
        FAILED(converter.p->GetSize(&out.width, &out.height)))
        return false;
    out.bgra.resize(static_cast<size_t>(out.width) * out.height * 4);
    // A null rectangle asks for the whole picture; the row length of width * 4 matches what
    // Image::at assumes.
    return SUCCEEDED(converter.p->CopyPixels(nullptr, out.width * 4,
                                             static_cast<UINT>(out.bgra.size()), out.bgra.data()));
}

// Initialises COM around each test, because ReadPng creates its WIC objects in the test process.
class HostLayouts : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

} // namespace

TEST_F(HostLayouts, ListsEveryTemplateWithItsCountAndFamily) {
    const HostRun r = RunHost(L"layouts");
    ASSERT_EQ(r.exitCode, 0u) << r.out;
    const std::vector<std::string> lines = r.lines();
    // Stops on a wrong number of lines, so the index i + 1 below stays within the list.
    ASSERT_EQ(lines.size(), std::size(kCatalogue) + 1) << "a heading and one line each";
    for (size_t i = 0; i < std::size(kCatalogue); ++i) {
        const layout_model::Expected& e = kCatalogue[i];
        std::istringstream line(lines[i + 1]);
        std::string name, size, style;
        // Extraction skips runs of blanks, so the padding between the columns does not matter.
        line >> name >> size >> style;
        const std::wstring wide(e.name);
        EXPECT_EQ(name, std::string(wide.begin(), wide.end()));
        EXPECT_EQ(size, std::to_string(e.cx) + "x" + std::to_string(e.cy));
        const std::wstring family(e.family);
        // The blank in front of the count keeps a 5 from matching the end of 35. For 8105 the text
        // searched for is " 35  keypad dialer".
        EXPECT_NE(lines[i + 1].find(" " + std::to_string(e.controls) + "  " +
                                    std::string(family.begin(), family.end())),
                  std::string::npos)
            << lines[i + 1];
    }
}

TEST_F(HostLayouts, PrintsOneTemplatesItemsInOrder) {
    const HostRun r = RunHost(L"layout 8105");
    ASSERT_EQ(r.exitCode, 0u) << r.out;
    const std::vector<std::string> lines = r.lines();
    // Two lines come before the items, so item k, counted from 0, is at lines[2 + k]. The 35 is
    // the control count of 8105 in kCatalogue.
    ASSERT_EQ(lines.size(), 2u + 35u);
    EXPECT_NE(lines[2].find("23057 MS_PHONE_LAYOUTHELPER"), std::string::npos);
    EXPECT_NE(lines[2].find("hidden  parked"), std::string::npos) << lines[2];
    // The style is checked as a number and by name: 0x50010000 contains 0x00010000, which is
    // WS_TABSTOP.
    EXPECT_NE(lines[2 + 9].find("0x50010000 6,85 153x27"), std::string::npos) << lines[11];
    EXPECT_NE(lines[2 + 9].find("WS_TABSTOP"), std::string::npos);
    EXPECT_NE(lines[2 + 29].find("23030 MS_PHONE_BUTTON"), std::string::npos);
    EXPECT_NE(lines[2 + 29].find("visible parked"), std::string::npos) << lines[31];
    EXPECT_NE(lines[2 + 25].find("3001 Button"), std::string::npos) << lines[27];
    // For a button the low bits hold its type, and 0xB is BS_OWNERDRAW, the name looked for next.
    EXPECT_NE(lines[2 + 25].find("0x5000000B"), std::string::npos);
    EXPECT_NE(lines[2 + 25].find("BS_OWNERDRAW"), std::string::npos);
}

// Numbers 8117 and 8122 are gaps in the catalogue, and the last line has no number at all. All
// three count as wrong usage, exit code 2.
TEST_F(HostLayouts, RefusesTemplatesOutsideTheCatalogue) {
    for (const wchar_t* args : {L"layout 8117", L"render 8122 x.png", L"layout"}) {
        SCOPED_TRACE(testing::Message() << args);
        EXPECT_EQ(RunHost(args).exitCode, 2u);
    }
}

TEST_F(HostLayouts, RendersATemplateAtItsPixelSize) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"ringmos_render_8105.png";
    // Removes a picture left by an earlier run, which could otherwise pass for the new one.
    DeleteFileW(path.c_str());
    // The path is quoted because the temporary folder's name may contain blanks.
    const HostRun r = RunHost(L"render 8105 \"" + path + L"\"");
    ASSERT_EQ(r.exitCode, 0u) << r.out;
    Image image;
    ASSERT_TRUE(ReadPng(path, image));
    DeleteFileW(path.c_str());
    // The template's area is the light grey one; find its top-left corner.
    const COLORREF paper = RGB(238, 238, 238);
    // Scans row by row from the top, so the first light grey pixel is taken as the corner. Both
    // loops test found, because leaving the inner one alone would let the scan go on.
    UINT left = 0, top = 0;
    bool found = false;
    for (UINT y = 0; y < image.height && !found; ++y) {
        for (UINT x = 0; x < image.width && !found; ++x) {
            if (image.at(x, y) == paper) {
                left = x;
                top = y;
                found = true;
            }
        }
    }
    ASSERT_TRUE(found);
    ASSERT_GE(image.width, left + 240);
    ASSERT_GE(image.height, top + 320);
    // 240 x 320 at one pixel per pixel: the last row and column are still the template's,
    // the next ones are not.
    EXPECT_EQ(image.at(left + 239, top + 319), paper);
    EXPECT_NE(image.at(left + 240, top + 319), paper);
    EXPECT_NE(image.at(left + 239, top + 320), paper);
    // 23041 at 8,119 70 x 32, visible: a solid outline.
    const COLORREF phoneButton = RGB(0, 70, 200);
    // Follows the whole left edge, 32 rows from 119 to 150. The check after the loop takes the
    // opposite corner, at 77,150 within the template.
    for (UINT y = 119; y < 119 + 32; ++y)
        EXPECT_EQ(image.at(left + 8, top + y), phoneButton) << y;
    EXPECT_EQ(image.at(left + 8 + 69, top + 119 + 31), phoneButton);
    // 23008 at 200,25 36 x 52, hidden: a dotted outline.
    const COLORREF picture = RGB(20, 120, 160);
    int marked = 0;
    // Looks at 50 pixels of the left edge, rows 26 to 75, leaving out the corners at 25 and 76. A
    // solid line would give 50 and a missing one 0, so a count from 11 to 39 means a broken line.
    for (UINT y = 26; y < 25 + 51; ++y)
        marked += image.at(left + 200, top + y) == picture ? 1 : 0;
    EXPECT_GT(marked, 10);
    EXPECT_LT(marked, 40);
}

TEST_F(HostLayouts, RendersEveryTemplateIntoAFolder) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"ringmos_render_all";
    const HostRun r = RunHost(L"render all \"" + dir + L"\"");
    ASSERT_EQ(r.exitCode, 0u) << r.out;
    for (const layout_model::Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        const std::wstring file = dir + L"\\" + e.name + L".png";
        // Created anew for each file, so a picture that cannot be opened leaves the size at 0 and
        // does not inherit the previous one.
        Image image;
        EXPECT_TRUE(ReadPng(file, image));
        // At least the template's size, not exactly: the picture also has an area around the
        // template.
        EXPECT_GE(image.width, static_cast<UINT>(e.cx));
        EXPECT_GE(image.height, static_cast<UINT>(e.cy));
        DeleteFileW(file.c_str());
    }
    // Removes the folder only if it is empty, which is why the pictures are deleted one by one
    // above.
    RemoveDirectoryW(dir.c_str());
}
