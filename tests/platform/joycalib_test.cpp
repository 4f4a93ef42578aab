// The calibration file's reader and writer, the axis mapping, and the sweep
// the panels collect.
#include "platform/joycalib.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/calibpanel.h"

namespace {

// Clears the shared calibration table before and after each test, so entries set by one test never
// reach the next; the table is kept by the library, not by the fixture.
class JoyCalibTest : public ::testing::Test {
protected:
    void SetUp() override { plat::forgetJoyCalibrations(); }
    void TearDown() override { plat::forgetJoyCalibrations(); }
    // Passes the text's length along with its bytes, so the reader works on that range and the
    // result is the count of lines it took.
    static int read(const std::string& text) { return plat::readJoyCalibrations(text.data(), text.size()); }
    // The found flag from the lookup is ignored; callers judge the axis by its own set field.
    // Index 0 is X and 1 is Y, as the mapping tests below use them.
    static plat::AxisCalibration axis(const char* name, int index) {
        plat::JoyCalibration calibration;
        plat::findJoyCalibration(name, &calibration);
        return calibration.axes[index];
    }
};

TEST_F(JoyCalibTest, GoodLinesAreTakenBadOnesSkipped) {
    struct Case {
        const char* line;
        bool taken;
    };
    // A line is taken only as name=axis followed by exactly three whole numbers 0 to 65535 with
    // minimum < centre < maximum; "0 32767 65535" passes, while equal centre and extreme or a
    // reversed order fall back to the default.
    const Case cases[] = {
        {"Stick=X 10 200 3000", true},
        {"Stick=y 10 200 3000", true},           // axis names ignore case
        {"Stick=RZ 0 32767 65535", true},
        {"Stick=Z\t1 2 3\r", true},               // tabs and a CR line end
        {"Odd=Name=X 10 20 30", true},            // the name runs to the last "="
        {"; Stick=X 10 200 3000", false},         // a comment
        {"Stick X 10 200 3000", false},           // no "="
        {"=X 10 200 3000", false},                // no name
        {"Stick=W 10 200 3000", false},           // no such axis
        {"Stick=X 10 200", false},                // a value missing
        {"Stick=X 10 200 3000 4", false},         // one too many
        {"Stick=X -1 200 3000", false},           // not a number 0-65535
        {"Stick=X 10 200 65536", false},
        {"Stick=X 10 2x0 3000", false},
        {"Stick=X 10 200 300000000000", false},   // too long to be a value
        {"Stick=X 3000 200 10", false},           // out of order: the default
        {"Stick=X 10 10 3000", false},            // centre on an extreme: the default
        {"", false},
    };
    for (const Case& c : cases) {
        // The table is emptied before every line, so the returned count of 1 or 0 speaks for that
        // line alone.
        plat::forgetJoyCalibrations();
        EXPECT_EQ(read(c.line), c.taken ? 1 : 0) << c.line;
    }
    plat::forgetJoyCalibrations();
    // Read again to show that the stored name keeps its inner "=": the split is at the last one,
    // leaving "Odd=Name" and axis X.
    EXPECT_EQ(read("Odd=Name=X 10 20 30"), 1);
    EXPECT_TRUE(axis("Odd=Name", 0).set);
}

TEST_F(JoyCalibTest, AnOutOfOrderLineResetsThatAxisOnly) {
    // Only two of the three lines are taken, yet the rejected third X line still replaces the
    // earlier good X with the default, while Y keeps 5, 6 and 7.
    EXPECT_EQ(read("Stick=X 10 200 3000\nStick=Y 5 6 7\nStick=X 9 8 7\n"), 2);
    EXPECT_FALSE(axis("Stick", 0).set) << "the later bad range gives the default";
    const plat::AxisCalibration y = axis("Stick", 1);
    EXPECT_TRUE(y.set);
    EXPECT_EQ(y.minimum, 5);
    EXPECT_EQ(y.centre, 6);
    EXPECT_EQ(y.maximum, 7);
}

TEST_F(JoyCalibTest, WrittenTextReadsBackTheSame) {
    // Braces give set, minimum, centre and maximum in that order, as the Y checks above read them
    // back.
    plat::JoyCalibration a;
    a.axes[0] = {true, 100, 30000, 65000};
    a.axes[3] = {true, 0, 1, 2};
    plat::JoyCalibration b;
    b.axes[1] = {true, 7, 8, 9};
    ASSERT_TRUE(plat::setJoyCalibration("Throttle Quadrant", a));
    ASSERT_TRUE(plat::setJoyCalibration("Pad", b));
    const std::string text = plat::writeJoyCalibrations();
    plat::forgetJoyCalibrations();
    // Three axes in all (two for the quadrant, one for the pad) come back, and writing again
    // yields the identical text, so the output order is fixed and a name with a space survives the
    // round trip.
    EXPECT_EQ(read(text), 3);
    EXPECT_EQ(plat::writeJoyCalibrations(), text);
    EXPECT_EQ(axis("Throttle Quadrant", 3).maximum, 2);
}

// Refused names are empty ones, ones with a line break that would split a written line, and ones
// of JOY_NAME_SIZE characters; a full table still accepts a name it already holds.
TEST_F(JoyCalibTest, NamesTheTableRefuses) {
    plat::JoyCalibration one;
    one.axes[0] = {true, 1, 2, 3};
    EXPECT_FALSE(plat::setJoyCalibration("", one));
    EXPECT_FALSE(plat::setJoyCalibration("two\nlines", one));
    EXPECT_FALSE(plat::setJoyCalibration(std::string(plat::JOY_NAME_SIZE, 'n').c_str(), one));
    for (int i = 0; i < plat::JOY_CALIBRATION_DEVICES; ++i)
        ASSERT_TRUE(plat::setJoyCalibration(("dev" + std::to_string(i)).c_str(), one));
    EXPECT_FALSE(plat::setJoyCalibration("one more", one)) << "the table is full";
    EXPECT_TRUE(plat::setJoyCalibration("dev3", one)) << "a known name is replaced";
    // Setting a calibration with no axis set removes the entry instead of storing an empty one.
    EXPECT_TRUE(plat::setJoyCalibration("dev3", plat::JoyCalibration{})) << "no axis: the name goes";
    plat::JoyCalibration found;
    EXPECT_FALSE(plat::findJoyCalibration("dev3", &found));
}

TEST_F(JoyCalibTest, AxisMappingHitsTheEndsAndTheCentre) {
    // The two halves are scaled apart: 1000..11000 maps to 0..32767 and 11000..61000 to
    // 32767..65535. Raw 6000 is halfway down, giving 16383 (32767/2 truncated); 36000 is halfway
    // up, giving 32767 + 32768/2 = 49151; values past either end clamp.
    const plat::AxisCalibration a{true, 1000, 11000, 61000};
    struct Case {
        std::int32_t raw, out;
    };
    for (const Case c : {Case{0, 0}, Case{1000, 0}, Case{6000, 16383}, Case{11000, 32767}, Case{36000, 49151},
                         Case{61000, 65535}, Case{65535, 65535}})
        EXPECT_EQ(plat::calibrateAxis(a, c.raw), c.out) << c.raw;
    EXPECT_EQ(plat::calibrateAxis(plat::AxisCalibration{}, 1234), 1234) << "an unset axis reads raw";
    // A centre equal to the minimum leaves no lower half to scale, so the raw value passes through
    // as for an unset axis.
    EXPECT_EQ(plat::calibrateAxis(plat::AxisCalibration{true, 5, 5, 9}, 1234), 1234) << "an unusable one too";
}

TEST(CalibrationSweep, ExtremesAndTheRestingPlace) {
    // Only axes marked present in the device info can become set in the result.
    plat::JoyDeviceInfo info;
    info.axes[0] = info.axes[1] = info.axes[2] = true;  // no Rz
    plat::CalibrationSweep sweep;
    sweep.reset(info);
    // Checked on a copy, leaving the sweep itself exactly as reset.
    EXPECT_FALSE(plat::CalibrationSweep(sweep).result().axes[0].set) << "nothing seen yet";
    auto state = [](std::int32_t x, std::int32_t y, std::int32_t z) {
        plat::JoyState s;
        s.axes[0] = x;
        s.axes[1] = y;
        s.axes[2] = z;
        s.axes[3] = 500;
        return s;
    };
    // X runs 300, 0, 600, 300, 310, so its extremes are 0 and 600 and its centre is the last
    // sample, 310; Y ends at 290; Z stays at 40 with no range; Rz moves to 500 but is absent.
    for (const plat::JoyState& s : {state(300, 300, 40), state(0, 300, 40), state(600, 100, 40), state(300, 900, 40),
                                    state(310, 290, 40)})
        sweep.sample(s);
    const plat::JoyCalibration c = sweep.result();
    EXPECT_TRUE(c.axes[0].set);
    EXPECT_EQ(c.axes[0].minimum, 0);
    EXPECT_EQ(c.axes[0].centre, 310);
    EXPECT_EQ(c.axes[0].maximum, 600);
    EXPECT_EQ(c.axes[1].centre, 290);
    EXPECT_FALSE(c.axes[2].set) << "Z never moved";
    EXPECT_FALSE(c.axes[3].set) << "the device has no Rz";
    // A last sample of 0 moves the centre onto the minimum, which leaves no usable range.
    sweep.sample(state(0, 290, 40));
    EXPECT_FALSE(sweep.result().axes[0].set) << "resting on an extreme is no centre";
}

}  // namespace
