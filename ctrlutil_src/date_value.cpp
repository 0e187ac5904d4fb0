/*
 * Validates Gregorian dates for years 1000 to 9999, orders them by a packed year-month-day key,
 * and counts the days between two valid dates by adding the days left in the first year, the whole
 * years between, and the later date's day of year.
 */
#include "date_value.h"

namespace {

const int kDaysOfMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int DaysOfMonth(int year, int month) {
    if (month == 2 && CDateValue::IsLeapYear(year)) return 29;
    return kDaysOfMonth[month - 1];
}

// Year, month and day as one number that orders like the dates.
long long Key(const CDateValue& d) {
    // Month and day both stay below 100, so the key orders like the dates: 2024-03-07 becomes
    // 20240307.
    return (static_cast<long long>(d.GetYear()) * 100 + d.GetMonth()) * 100 + d.GetDay();
}

}  // namespace

bool CDateValue::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int CDateValue::DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

bool CDateValue::IsValid() const {
    if (year_ < 1000 || year_ > 9999 || month_ < 1 || month_ > 12 || day_ < 1) return false;
    return day_ <= DaysOfMonth(year_, month_);
}

bool CDateValue::IsAtOrAfter(const CDateValue& other) const { return Key(*this) >= Key(other); }
bool CDateValue::IsSameDay(const CDateValue& other) const { return Key(*this) == Key(other); }
bool CDateValue::IsBefore(const CDateValue& other) const { return Key(*this) < Key(other); }

int CDateValue::DayOfYear() const {
    // An invalid date has no day of year and yields 0.
    if (!IsValid()) return 0;
    int days = day_;
    for (int month = 1; month < month_; ++month) days += DaysOfMonth(year_, month);
    return days;
}

int CDateValue::DaysUntil(const CDateValue& later) const {
    // Invalid input or a later date before this one yields 0, as does the same day.
    if (!IsValid() || !later.IsValid() || later.IsBefore(*this)) return 0;
    if (later.year_ == year_) return later.DayOfYear() - DayOfYear();
    // Across years: 2023-12-31 to 2024-01-02 gives 365 - 365 left in 2023, no whole years between,
    // plus day 2 of 2024, so 2.
    int days = DaysInYear(year_) - DayOfYear();
    for (int year = year_ + 1; year < later.year_; ++year) days += DaysInYear(year);
    return days + later.DayOfYear();
}
