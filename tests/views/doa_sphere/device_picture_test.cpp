// The device picture: the crop's thresholds and edge cases as one table, the very same picture when there is
// nothing to trim, and the loader's candidate order (an undecodable first file ends the search).
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>

#include "support/temp_dir.h"
#include "views/doa_sphere/device_picture.h"
#include "views/doa_sphere/device_picture_internal.h"

namespace kvr::views {
namespace {

QPixmap picture(int w, int h, const std::function<void(QImage&)>& draw, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_RGBA8888);
    img.fill(fill);
    draw(img);
    return QPixmap::fromImage(img);
}

void dark_row(QImage& img, int y, int x0, int count, QColor c = QColor(40, 40, 40)) {
    for (int x = x0; x < x0 + count; ++x) img.setPixelColor(x, y, c);
}
void dark_rect(QImage& img, int x0, int y0, int w, int h, QColor c = QColor(40, 40, 40)) {
    for (int y = y0; y < y0 + h; ++y) dark_row(img, y, x0, w, c);
}

TEST(DevicePicture, CropTable) {
    struct Case {
        const char* name;
        QPixmap pix;
        QSize expected;  // size after the crop
        bool same;       // the very same picture comes back
    };
    const Case cases[] = {
        {"1000x400: ten rows of exactly 10 content pixels are not content",
         picture(1000, 400,
                 [](QImage& i) {
                     dark_rect(i, 100, 100, 200, 100);
                     for (int y = 20; y < 30; ++y) dark_row(i, y, 500, 10);
                 }),
         QSize(200, 100), false},
        {"1000x400: rows of 11 content pixels are",
         picture(1000, 400,
                 [](QImage& i) {
                     dark_rect(i, 100, 100, 200, 100);
                     for (int y = 20; y < 40; ++y) dark_row(i, y, 500, 11);
                 }),
         QSize(411, 180), false},
        {"under 200 px: a row needs two content pixels",
         picture(150, 100,
                 [](QImage& i) {
                     dark_rect(i, 50, 40, 20, 20);
                     dark_row(i, 10, 60, 1);
                     dark_row(i, 80, 60, 2);
                     dark_row(i, 81, 60, 2);
                 }),
         QSize(20, 42), false},
        {"alpha 32 is transparent",
         picture(150, 100,
                 [](QImage& i) {
                     dark_rect(i, 50, 40, 20, 20);
                     dark_rect(i, 0, 0, 150, 10, QColor(0, 0, 0, 32));
                 }),
         QSize(20, 20), false},
        {"alpha 33 is opaque",
         picture(150, 100,
                 [](QImage& i) {
                     dark_rect(i, 50, 40, 20, 20);
                     dark_rect(i, 0, 0, 150, 10, QColor(0, 0, 0, 33));
                 }),
         QSize(150, 60), false},
        {"(230, 230, 230) is near-white",
         picture(150, 100,
                 [](QImage& i) {
                     dark_rect(i, 50, 40, 20, 20);
                     dark_rect(i, 0, 0, 150, 10, QColor(230, 230, 230));
                 }),
         QSize(20, 20), false},
        {"(229, 255, 255) is content",
         picture(150, 100,
                 [](QImage& i) {
                     dark_rect(i, 50, 40, 20, 20);
                     dark_rect(i, 0, 0, 150, 10, QColor(229, 255, 255));
                 }),
         QSize(150, 60), false},
        {"fully transparent", picture(300, 200, [](QImage&) {}), QSize(300, 200), true},
        {"plain white",
         picture(
             300, 200, [](QImage&) {}, Qt::white),
         QSize(300, 200), true},
        {"content touching all four edges", picture(300, 200, [](QImage& i) { dark_rect(i, 0, 0, 300, 200); }),
         QSize(300, 200), true},
        {"a 50 px transparent border with faint edge rows",
         picture(400, 300,
                 [](QImage& i) {
                     dark_rect(i, 50, 50, 300, 200);
                     dark_row(i, 49, 100, 3);   // a faint anti-aliased row: 3 content pixels, thresh 4
                     dark_row(i, 250, 100, 4);  // exactly thresh
                 }),
         QSize(300, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap out = _crop_to_content(c.pix);
        EXPECT_EQ(out.size(), c.expected);
        EXPECT_EQ(out.cacheKey() == c.pix.cacheKey(), c.same);
    }
    EXPECT_TRUE(_crop_to_content(QPixmap()).isNull());
}

TEST(DevicePicture, CropCopiesTheContentBoxOfTheOriginalPixels) {
    const QPixmap pix = picture(400, 300, [](QImage& i) {
        dark_rect(i, 50, 60, 300, 180, QColor(10, 120, 200));
        i.setPixelColor(50, 60, QColor(200, 10, 10));
    });
    const QImage out = _crop_to_content(pix).toImage();
    ASSERT_EQ(out.size(), QSize(300, 180));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(200, 10, 10));
    EXPECT_EQ(out.pixelColor(299, 179), QColor(10, 120, 200));
}

TEST(DevicePicture, CandidatesGoBundleFirstThenTheSourceTop) {
    EXPECT_EQ(_pellavine_picture_candidates("p.png", std::filesystem::path("/b"), "/src"),
              (std::vector<std::filesystem::path>{"/b/p.png", "/src/p.png"}));
    EXPECT_EQ(_pellavine_picture_candidates("p.png", std::nullopt, "/src"),
              (std::vector<std::filesystem::path>{"/src/p.png"}));
}

TEST(DevicePicture, LoaderTakesTheFirstExistingFileEvenWhenItIsUndecodable) {
    kvr::test::TempDir tmp;
    const std::filesystem::path first = tmp.path() / "bundle", second = tmp.path() / "src";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    const QPixmap good = picture(200, 100, [](QImage& i) { dark_rect(i, 20, 10, 160, 80); });
    ASSERT_TRUE(good.save(QString::fromStdString((second / "p.png").string()), "PNG"));
    const auto candidates = _pellavine_picture_candidates("p.png", first, second);

    EXPECT_TRUE(_load_first_pixmap(_pellavine_picture_candidates("p.png", first, tmp.path() / "none")).isNull());
    EXPECT_EQ(_load_first_pixmap(candidates).size(), QSize(160, 80)) << "only the source-top file exists: cropped";

    QFile junk(QString::fromStdString((first / "p.png").string()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_TRUE(_load_first_pixmap(candidates).isNull()) << "an undecodable first file ends the search";
}

TEST(DevicePicture, TheShippedPictureLoadsCroppedFromTheSourceTop) {
    const QPixmap pix = _load_pellavine_pixmap(QString::fromLatin1(PELLAVINE_PICTURE_FILE));
    ASSERT_FALSE(pix.isNull());
    const QPixmap raw(QStringLiteral(KVR_TEST_SOURCE_DIR "/pellavine_front.png"));
    EXPECT_LT(pix.width(), raw.width());
    EXPECT_LT(pix.height(), raw.height());
}

}  // namespace
}  // namespace kvr::views
