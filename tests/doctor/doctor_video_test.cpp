// The introduction video's player: only web and local addresses are played.
#include "doctor_fixture.h"

#include "doctor/DoctorCells.h"
#include "platform/services/VideoPlayer.h"
#include "platform/ui/views/Label.h"

namespace {

class DoctorVideoTest : public DoctorTest {};

// The scheme decides: http, https and file pass, while an empty address, a script and ftp are
// refused although the ftp one also ends in .mp4.
TEST_F(DoctorVideoTest, OnlyWebAndLocalAddressesArePlayed) {
    struct Case { QString url; bool playable; };
    for (const Case& c : {Case{"http://127.0.0.1/v.mp4", true}, Case{"https://127.0.0.1/v.mp4", true},
                          Case{"file:///tmp/v.mp4", true}, Case{"", false}, Case{"javascript:alert(1)", false},
                          Case{"ftp://127.0.0.1/v.mp4", false}}) {
        EXPECT_EQ(platform::VideoPlayer::isPlayableUrl(QUrl(c.url)), c.playable) << c.url.toStdString();
    }
    // play() has to refuse by itself too, returning null instead of a player, so a caller must be
    // ready for null.
    EXPECT_EQ(platform::VideoPlayer::play(QUrl(QStringLiteral("javascript:alert(1)")), nullptr), nullptr);
}

TEST_F(DoctorVideoTest, SummaryHeaderTrimsTitlesAndFitsTheBadge) {
    DoctorDetailInfoView header;
    Doctor d;
    d.doctorName = "李明";
    d.clinicLevel = "主任医师";
    d.hospitalName = "第一人民医院";
    d.deptname = "呼吸内科";
    header.setDoctor(d);
    EXPECT_EQ(header.docTitle()->text(), "主任医师");
    EXPECT_EQ(header.docWorkPlace()->text(), "第一人民医院  呼吸内科");
    EXPECT_TRUE(header.titleLabel()->isHidden());
    // Seventy characters before the "&&" are far too wide for the header, which forces the badge
    // to be cut to the space left.
    d.keyWord = QString(QStringLiteral("很长的荣誉称号")).repeated(10) + "&&二";
    header.setDoctor(d);
    EXPECT_FALSE(header.titleLabel()->isHidden());
    // Measured after the second setDoctor, since the badge is placed relative to the name: 10
    // points to its right.
    const double nameRight = platform::View::frame(header.docName()).right();
    EXPECT_LE(platform::View::frame(header.titleLabel()).right(), 375 - 20 + 0.5);   // the space right of the name, less 40, plus the padding
    EXPECT_DOUBLE_EQ(platform::View::frame(header.titleLabel()).x(), nameRight + 10);
}

} // namespace
