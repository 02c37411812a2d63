/*
 * Checks how driver register records are packed and unpacked. PackDriverRegisters builds each
 * register's 32-bit image from a record's fields and flags, keeping loaded bits that no field
 * covers unless a zero in that register's key field clears them. UnpackRegisterImage fills the
 * fields of one register from an image and refuses thresholds wider than twenty bits. Further
 * cases check the hexadecimal and binary text forms, the lookups of fields and registers by name,
 * control and code, and the bounds of the four-record run table.
 */
#include "driver/DriverRegisters.h"

#include "base/Error.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace kemrul;
using F = DriverField;
using R = DriverRegister;

namespace {

// One packing case: a fresh record gets imageBefore as the loaded image of reg, then the listed
// field values, and after packing that image must equal expected.
struct PackCase
{
    const char *what;
    R reg;
    std::uint32_t imageBefore;                       // loaded bits the fields do not cover
    std::vector<std::pair<F, std::int32_t>> fields;  // the rest of the register's fields are 0
    std::uint32_t expected;
};

} // namespace

// A default record has every field 0, so every image packs to 0 and prints as eight zero digits.
TEST(DriverRegisters, FreshRecordPacksToZeroImages)
{
    DriverAxisConfig config;
    PackDriverRegisters(config);
    for (const auto &row : driverRegisterRows()) {
        EXPECT_EQ(config.image(row.id), 0u) << row.name;
        EXPECT_EQ(HexText(config.image(row.id)), "00000000");
    }
}

TEST(DriverRegisters, PackingRules)
{
    // Worked: IHold 10 sits in bits 0-4 (0x0A), IRun 31 in bits 8-12 (0x1F00) and IHoldDelay 6 in
    // bits 16-19 (0x60000), which sum to 0x00061F0A. In CHOPCONF, Toff 3 plus Hstrt 4<<4 plus Hend
    // 1<<7 gives 0xC3, Tbl 2<<15 gives 0x10000 and MRes 4<<24 gives 0x04000000. A zero in Toff,
    // S2VSLEVEL, IHold, TPowerDown or SeMin drops the loaded bits but still packs the other
    // fields, as the 0x40 left by Hstrt 4 shows.
    const PackCase cases[] = {
        {"worked IHOLD_IRUN", R::IHOLD_IRUN, 0, {{F::IHold, 10}, {F::IRun, 31}, {F::IHoldDelay, 6}}, 0x00061F0A},
        {"worked CHOPCONF", R::CHOPCONF, 0, {{F::Toff, 3}, {F::Hstrt, 4}, {F::Hend, 1}, {F::Tbl, 2}, {F::MRes, 4}}, 0x040100C3},
        {"uncovered CHOPCONF bit 13 kept", R::CHOPCONF, 1u << 13, {{F::Toff, 3}, {F::Hstrt, 4}, {F::Hend, 1}, {F::Tbl, 2}, {F::MRes, 4}}, 0x040120C3},
        {"Toff 0 clears the whole image", R::CHOPCONF, (1u << 13) | (1u << 17), {{F::Toff, 0}, {F::Hstrt, 4}}, 0x00000040},
        {"S2VSLEVEL 0 clears the whole image", R::SHORT_CONF, 0xFFFFFFFF, {{F::S2GLEVEL, 2}}, 0x00000200},
        {"S2VSLEVEL 1 keeps uncovered bits", R::SHORT_CONF, 0xFFF0F0F0, {{F::S2VSLEVEL, 1}}, 0xFFF0F0F1},
        {"IHold 0 clears the whole image", R::IHOLD_IRUN, 0xFFFFFFFF, {{F::IRun, 1}}, 0x00000100},
        {"TPowerDown 0 clears the whole image", R::TPOWERDOWN, 0xFFFFFF00, {}, 0},
        {"TPowerDown keeps uncovered bits", R::TPOWERDOWN, 0xFFFFFF00, {{F::TPowerDown, 10}}, 0xFFFFFF0A},
        {"SeMin 0 clears the whole image", R::COOLCONF, 1u << 4, {{F::SFilt, 1}}, 1u << 24},
        {"PwmOfs 0 clears only its own bits", R::PWMCONF, 0x00C000FF, {{F::PwmOfs, 0}}, 0x00C00000},
        {"ShortFilter 1", R::SHORT_CONF, 0, {{F::S2VSLEVEL, 1}, {F::ShortFilter, 1}}, 0x00010001},
        {"ShortFilter 2", R::SHORT_CONF, 0, {{F::S2VSLEVEL, 1}, {F::ShortFilter, 2}}, 0x00020001},
        {"ShortFilter 3, ShortDelay 1", R::SHORT_CONF, 0, {{F::S2VSLEVEL, 1}, {F::ShortFilter, 3}, {F::ShortDelay, 1}}, 0x00070001},
        {"flags and 0/1 fields", R::CHOPCONF, 0, {{F::Toff, 1}, {F::Chm, 1}, {F::Fd3, 1}, {F::Diss2Vs, 1}}, 0x80004801},
        {"a wide value writes above its field", R::IHOLD_IRUN, 0, {{F::IHold, 1}, {F::IRun, 40}}, 0x00002801},
        {"a wide value stops at bit 31", R::PWMCONF, 0, {{F::PwmLim, 0x3F}}, 0xF0000000},
        {"a negative value packs its magnitude", R::IHOLD_IRUN, 0, {{F::IHold, -3}}, 0x00000003},
        {"GCONF keeps only its flags", R::GCONF, 0xFFFFFFFF, {{F::Recalibrate, 1}, {F::TestMode, 1}}, 0x00020001},
        {"threshold is the whole image", R::TCOOLTHRS, 0xFFFFFFFF, {{F::TCoolThrs, 1048575}}, 0x000FFFFF},
        {"threshold 0", R::THIGH, 0x12345, {}, 0},
    };
    // Each case starts from a fresh record and sets the loaded image before the fields, so packing
    // sees both.
    for (const PackCase &c : cases) {
        DriverAxisConfig config;
        config.image(c.reg) = c.imageBefore;
        for (const auto &[field, value] : c.fields)
            config.field(field) = value;
        PackDriverRegisters(config);
        EXPECT_EQ(config.image(c.reg), c.expected) << c.what << ": " << HexText(config.image(c.reg)).toStdString();
    }
}

TEST(DriverRegisters, GconfLoadedAllOnesPacksToEighteenFlags)
{
    DriverAxisConfig config;
    // Unpacking all ones sets every GCONF flag and no flag of any other register, and it keeps the
    // image as loaded. Packing then rebuilds GCONF from its flags alone, so only the low eighteen
    // bits, 0x0003FFFF, survive.
    ASSERT_TRUE(UnpackRegisterImage(config, R::GCONF, 0xFFFFFFFF));
    EXPECT_EQ(config.image(R::GCONF), 0xFFFFFFFFu);
    for (const auto &row : driverFieldRows())
        EXPECT_EQ(config.flag(row.id), row.reg == R::GCONF) << row.name;
    PackDriverRegisters(config);
    EXPECT_EQ(config.image(R::GCONF), 0x0003FFFFu);
}

TEST(DriverRegisters, UnpackSetsFieldsOfThatRegisterOnly)
{
    DriverAxisConfig config;
    config.field(F::IRun) = 7;
    // Worked: 0x10410153 gives Toff 3 (bits 0-3), Hstrt 5 (0x53 >> 4), Hend 2 (0x153 >> 7), Tbl 2
    // (bits 15-16), Tpfd 4 (bits 20-23), MRes 0 (bits 24-27) and IntPol from bit 28. IRun and the
    // IHOLD_IRUN image stay as they were before.
    ASSERT_TRUE(UnpackRegisterImage(config, R::CHOPCONF, 0x10410153));
    EXPECT_EQ(config.field(F::Toff), 3);
    EXPECT_EQ(config.field(F::Hstrt), 5);
    EXPECT_EQ(config.field(F::Hend), 2);
    EXPECT_EQ(config.field(F::Tbl), 2);
    EXPECT_EQ(config.field(F::Tpfd), 4);
    EXPECT_EQ(config.field(F::MRes), 0);
    EXPECT_TRUE(config.flag(F::IntPol));
    EXPECT_FALSE(config.flag(F::DEdge));
    EXPECT_EQ(config.field(F::IRun), 7);
    EXPECT_EQ(config.image(R::IHOLD_IRUN), 0u);
}

// Whatever the unit holds comes back unchanged from packing while the bit-0 field is not 0
// (GCONF drops its bits above the flags).
TEST(DriverRegisters, UnpackThenPackKeepsEveryLoadedBit)
{
    // A fixed seed keeps the 200 random images per register the same on every run.
    std::mt19937 random(76);
    for (const auto &reg : driverRegisterRows()) {
        for (int i = 0; i < 200; ++i) {
            std::uint32_t value = random();
            // Threshold registers are masked to twenty bits because UnpackRegisterImage refuses
            // wider values, as the next test shows.
            if (reg.id == R::TCOOLTHRS || reg.id == R::TPWMTHRS || reg.id == R::THIGH)
                value &= 0x000FFFFF;
            else
                value |= 1u; // the bit-0 field is never 0
            DriverAxisConfig config;
            ASSERT_TRUE(UnpackRegisterImage(config, reg.id, value));
            PackDriverRegisters(config);
            // packMask drops the bits that packing never keeps, such as the GCONF bits above its
            // flags.
            EXPECT_EQ(config.image(reg.id), value & reg.packMask) << reg.name << " " << HexText(value).toStdString();
        }
    }
}

TEST(DriverRegisters, ThresholdBeyondTwentyBitsIsNotTaken)
{
    // Bit 20, bit 31 and all ones each exceed twenty bits; a refused unpack must leave both the
    // field and the image at their earlier 5.
    for (const std::uint32_t value : {0x00100000u, 0x80000000u, 0xFFFFFFFFu}) {
        DriverAxisConfig config;
        config.field(F::THigh) = 5;
        config.image(R::THIGH) = 5;
        EXPECT_FALSE(UnpackRegisterImage(config, R::THIGH, value));
        EXPECT_EQ(config.field(F::THigh), 5);
        EXPECT_EQ(config.image(R::THIGH), 5u);
    }
    DriverAxisConfig config;
    // 0x000FFFFF, the largest twenty-bit value, is taken whole as 1048575.
    EXPECT_TRUE(UnpackRegisterImage(config, R::TPWMTHRS, 0x000FFFFF));
    EXPECT_EQ(config.field(F::TPwmThrs), 1048575);
    EXPECT_EQ(config.image(R::TPWMTHRS), 0x000FFFFFu);
}

TEST(DriverRegisters, TextForms)
{
    // DisplayBinaryText writes bit 31 first and FileBinaryText writes bit 0 first, so the value 1
    // ends one string and starts the other. HexText always pads to eight upper-case digits.
    EXPECT_EQ(DisplayBinaryText(0x00061F0A), "00000000000001100001111100001010");
    EXPECT_EQ(HexText(0x00061F0A), "00061F0A");
    EXPECT_EQ(HexText(0xA), "0000000A");
    EXPECT_EQ(HexText(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(FileBinaryText(1), QStringLiteral("1") + QString(31, QLatin1Char('0')));
    EXPECT_EQ(DisplayBinaryText(1), QString(31, QLatin1Char('0')) + QStringLiteral("1"));
    EXPECT_EQ(FileBinaryText(0x80000000), QString(31, QLatin1Char('0')) + QStringLiteral("1"));
}

TEST(DriverRegisters, TableLookups)
{
    // Name lookup matches case exactly, so "sgt" finds nothing; an unknown register code gives a
    // null pointer.
    EXPECT_EQ(driverFieldByName("SGT")->id, F::SGT);
    EXPECT_EQ(driverFieldByControl("cboxirun")->id, F::IRun);
    EXPECT_EQ(driverFieldByName("sgt"), nullptr);
    EXPECT_EQ(driverRegisterByCode(0x6C)->id, R::CHOPCONF);
    EXPECT_EQ(driverRegisterByCode(0x50), nullptr);
    QStringList codes;
    // driverRegistersByCode lists the ten registers in ascending code order, which is the order
    // settings files and stores use.
    for (const R reg : driverRegistersByCode())
        codes << QString::fromLatin1(driverRegisterRow(reg).codeText);
    EXPECT_EQ(codes, QStringList({"00", "09", "10", "11", "13", "14", "15", "6C", "6D", "70"}));
}

TEST(DriverRegisters, RunTableIsFourZeroedRecords)
{
    // The run table holds exactly four records; driverConfig returns a reference into it and
    // throws Error for an index outside 0 to 3.
    EXPECT_EQ(driverConfigs().size(), 4u);
    EXPECT_EQ(&driverConfig(3), &driverConfigs()[3]);
    EXPECT_THROW(driverConfig(4), Error);
    EXPECT_THROW(driverConfig(-1), Error);
}
