// The picture limit a program may lower (the fuzzer does, to keep every input quick): pictures
// are refused beyond it with its size in the message, and it can never be raised past 1 GiB.

#include "korvena/draw/Image.h"
#include "korvena/platform/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvena;

namespace {

class PictureLimitTest : public ::testing::Test {
protected:
    void TearDown() override { TImage::SetPictureByteLimit(TImage::MaxPictureBytes); }

    // The message of the Exception making a picture of that size throws, or "made".
    static std::string Make(int width, int height) {
        TImage image;
        image.SetWidth(width);
        image.SetHeight(height);
        try {
            image.Canvas();
        } catch (const Exception &e) {
            EXPECT_FALSE(image.HasPicture());
            return e.what();
        }
        EXPECT_TRUE(image.HasPicture());
        EXPECT_EQ(image.PictureWidth(), width);
        EXPECT_EQ(image.PictureHeight(), height);
        return "made";
    }
};

TEST_F(PictureLimitTest, ALoweredLimitRefusesLargerPicturesAndNamesItself) {
    EXPECT_EQ(TImage::PictureByteLimit(), TImage::MaxPictureBytes);
    TImage::SetPictureByteLimit(int64_t{16} << 20);
    EXPECT_EQ(TImage::PictureByteLimit(), int64_t{16} << 20);
    EXPECT_EQ(Make(2048, 2048), "made");
    EXPECT_EQ(Make(2049, 2048),
              "Can't make a picture of 2049 x 2048 pixels: it would need 16785408 bytes, more "
              "than the 16 MiB allowed.");

    TImage::SetPictureByteLimit(1000);
    EXPECT_EQ(Make(10, 25), "made");
    EXPECT_EQ(Make(10, 26), "Can't make a picture of 10 x 26 pixels: it would need 1040 bytes, "
                            "more than the 1000 bytes allowed.");
}

TEST_F(PictureLimitTest, TheLimitStaysWithinZeroAndOneGibibyte) {
    TImage::SetPictureByteLimit(int64_t{4} << 30);
    EXPECT_EQ(TImage::PictureByteLimit(), TImage::MaxPictureBytes);
    EXPECT_EQ(Make(16385, 16384),
              "Can't make a picture of 16385 x 16384 pixels: it would need 1073807360 bytes, more "
              "than the 1 GiB allowed.");

    // Nothing may be drawn then, but a picture with a side of 0 needs no bytes.
    TImage::SetPictureByteLimit(-1);
    EXPECT_EQ(TImage::PictureByteLimit(), 0);
    EXPECT_EQ(Make(0, 2147483647), "made");
    EXPECT_NE(Make(1, 1), "made");
}

} // namespace
