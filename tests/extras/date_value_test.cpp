// Calendar dates: validity, comparisons and day counts.
#include <gtest/gtest.h>

#include "date_value.h"

namespace {

// Short form so the tables below stay readable.
CDateValue D(int y, int m, int d) { return CDateValue(y, m, d); }

// Leap years follow the century rule: 2000 and 2024 have 29 February, 1900 and 2023 do not; years
// outside 1000 to 9999, months outside 1 to 12 and days past a month's end are invalid.
TEST(DateValue, Validity) {
    struct Case {
        int y, m, d;
        bool valid;
    } const cases[] = {
        {2000, 2, 29, true},  {1900, 2, 29, false}, {2024, 2, 29, true},  {2023, 2, 29, false},
        {2023, 2, 28, true},  {2023, 4, 31, false}, {2023, 4, 30, true},  {2023, 12, 31, true},
        {2023, 13, 1, false}, {2023, 0, 1, false},  {2023, 1, 0, false},  {2023, 1, 32, false},
        {999, 1, 1, false},   {1000, 1, 1, true},   {9999, 12, 31, true}, {10000, 1, 1, false},
        {2023, -1, 5, false}, {2023, 6, 31, false}, {2023, 9, 31, false}, {2023, 11, 31, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.valid, D(c.y, c.m, c.d).IsValid()) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateValue, DayOfYearAndDaysUntil) {
    EXPECT_EQ(1, D(2023, 1, 1).DayOfYear());
    EXPECT_EQ(365, D(2023, 12, 31).DayOfYear());
    EXPECT_EQ(366, D(2000, 12, 31).DayOfYear());
    // 31 days of January plus 29 gives 60 in the leap year 2000.
    EXPECT_EQ(60, D(2000, 2, 29).DayOfYear());
    // Invalid dates never read past the month table.
    EXPECT_EQ(0, D(2023, 13, 1).DayOfYear());
    EXPECT_EQ(0, D(2023, 0, 5).DayOfYear());

    // Counts forward only: a later start or an invalid end gives 0. 1999-12-31 to 2002-01-01 is 1
    // + 366 + 365 = 732, and 1900-02-28 to 1900-03-01 is 1 because 1900 has no 29 February.
    struct Case {
        CDateValue from, to;
        int days;
    } const cases[] = {
        {D(2023, 12, 31), D(2024, 1, 1), 1},  {D(2023, 3, 1), D(2023, 3, 1), 0},
        {D(2023, 1, 1), D(2023, 12, 31), 364}, {D(2000, 1, 1), D(2001, 1, 1), 366},
        {D(1999, 12, 31), D(2002, 1, 1), 732}, {D(2023, 5, 10), D(2023, 5, 9), 0},
        {D(2024, 1, 1), D(2023, 12, 31), 0},   {D(2023, 13, 1), D(2024, 1, 1), 0},
        {D(2023, 1, 1), D(2023, 2, 30), 0},    {D(1900, 2, 28), D(1900, 3, 1), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.days, c.from.DaysUntil(c.to)) << c.from.GetYear() << "-" << c.from.GetMonth() << "-"
                                                  << c.from.GetDay() << " to " << c.to.GetYear() << "-"
                                                  << c.to.GetMonth() << "-" << c.to.GetDay();
    }
}

// Only the date counts: 8 and 20 o'clock on the same day compare equal, so the morning is at or
// after the evening and not before it.
TEST(DateValue, ComparisonsIgnoreTheTimeOfDay) {
    CDateValue morning = D(2023, 6, 1);
    morning.SetHour(8);
    CDateValue evening = D(2023, 6, 1);
    evening.SetHour(20);
    EXPECT_TRUE(morning.IsSameDay(evening));
    EXPECT_TRUE(morning.IsAtOrAfter(evening));
    EXPECT_FALSE(morning.IsBefore(evening));
    EXPECT_TRUE(D(2023, 5, 31).IsBefore(morning));
    EXPECT_TRUE(D(2024, 1, 1).IsAtOrAfter(D(2023, 12, 31)));
    EXPECT_FALSE(D(2023, 12, 31).IsAtOrAfter(D(2024, 1, 1)));
    // 366 for 2000, which is divisible by 400, and 365 for 1900, a century not divisible by 400.
    EXPECT_EQ(366, CDateValue::DaysInYear(2000));
    EXPECT_EQ(365, CDateValue::DaysInYear(1900));
}

}  // namespace
