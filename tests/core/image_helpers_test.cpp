// Image scaling and squaring of KQUtils.
#include "support/AppFixture.h"

#include "core/util/KQImageHelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <vector>

namespace {

// Feeds drawn images to the KQUtils scaling functions and checks size and colour of the result.
// The scalers return JPEG bytes, so decodeJpeg turns them back into an image first, and near
// compares colours with some slack. solid serves the size checks, while the banded images show
// which part of a picture a square was taken from.
class ImageHelpersTest : public AppTest {};

// Bytes that cannot be decoded give a null image of size 0 by 0, so a failure shows up in the size
// checks.
QImage decodeJpeg(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    return reader.read();
}

// JPEG is lossy, so each channel may be off by the tolerance.
bool near(const QColor& c, int r, int g, int b, int tolerance = 24) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

QImage solid(int w, int h, QColor c = Qt::darkCyan) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST_F(ImageHelpersTest, ScalingKeepsWidthWithinItsLimitAndTheAspect) {
    struct Case { QSize in; QSize scaled; QSize thumbnail; };
    // Only the width is limited, to 640 or 200: 1280x960 is halved, 600x900 stays although it is
    // taller than 640, and 150x150 is never enlarged. The thumbnail of 1280x960 is 960 * 200 /
    // 1280 = 150 high.
    const std::vector<Case> cases = {
        {{1280, 960}, {640, 480}, {200, 150}},
        {{600, 900}, {600, 900}, {200, 300}},
        {{640, 100}, {640, 100}, {200, 32}},    // 31.25 rounds up to whole pixels
        {{150, 150}, {150, 150}, {150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        const QImage scaled = decodeJpeg(KQUtils::scaleImage(solid(c.in.width(), c.in.height())));
        EXPECT_EQ(scaled.size(), c.scaled);
        EXPECT_TRUE(near(scaled.pixelColor(scaled.width() / 2, scaled.height() / 2), 0, 128, 128));
        EXPECT_EQ(decodeJpeg(KQUtils::scaleThumbnailImage(solid(c.in.width(), c.in.height()))).size(), c.thumbnail);
    }
    // Sizes count points: a 2x image 1280 pixels wide is 640 points and stays so, at one pixel a point.
    QImage retina = solid(1280, 960);
    retina.setDevicePixelRatio(2);
    EXPECT_EQ(decodeJpeg(KQUtils::scaleImage(retina)).size(), QSize(640, 480));
    EXPECT_TRUE(KQUtils::scaleImage(QImage()).isEmpty());
    EXPECT_TRUE(KQUtils::scaleThumbnailImage(QPixmap()).isEmpty());
    EXPECT_TRUE(KQUtils::scaleSpotLightImage(QImage()).isEmpty());
}

TEST_F(ImageHelpersTest, SpotlightAndCutTakeTheCentredSquare) {
    // Red, green, blue thirds across the longer side: the square is the green middle.
    auto bands = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        // Green goes down first and the ends are painted over it. At 300x200 each end is (300 -
        // 200) / 2 = 50 wide, leaving a green square of 200.
        img.fill(Qt::green);
        QPainter p(&img);
        if (w > h) {
            p.fillRect(0, 0, (w - h) / 2, h, Qt::red);
            p.fillRect(w - (w - h) / 2, 0, (w - h) / 2, h, Qt::blue);
        } else {
            p.fillRect(0, 0, w, (h - w) / 2, Qt::red);
            p.fillRect(0, h - (h - w) / 2, w, (h - w) / 2, Qt::blue);
        }
        return img;
    };
    for (QSize in : {QSize(300, 200), QSize(200, 300)}) {
        SCOPED_TRACE(testing::PrintToString(in));
        const QImage square = decodeJpeg(KQUtils::scaleSpotLightImage(bands(in.width(), in.height())));
        ASSERT_EQ(square.size(), QSize(200, 200));
        // Points close to the corners catch an off-centre crop, which would bring in red or blue
        // on one side; staying 2 pixels inside allows for JPEG blur at the edge.
        for (QPoint p : {QPoint(2, 2), QPoint(197, 197), QPoint(100, 100), QPoint(2, 197), QPoint(197, 2)})
            EXPECT_TRUE(near(square.pixelColor(p), 0, 255, 0, 40)) << p.x() << "," << p.y();

        const QImage cut = KQUtils::cutCenterImage(bands(in.width(), in.height()), QSizeF(50, 50));
        ASSERT_EQ(cut.size(), QSize(50, 50));
        EXPECT_TRUE(near(cut.pixelColor(1, 1), 0, 255, 0, 40));
        EXPECT_TRUE(near(cut.pixelColor(48, 48), 0, 255, 0, 40));
    }
    EXPECT_TRUE(KQUtils::cutCenterImage(QImage(), QSizeF(10, 10)).isNull());
}

} // namespace
