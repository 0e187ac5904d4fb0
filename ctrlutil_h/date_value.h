// A calendar date (with a time of day that no rule looks at): validation,
// comparison and day arithmetic of the Gregorian calendar.
#pragma once

class CDateValue {
public:
    CDateValue() = default;
    CDateValue(int year, int month, int day) : year_(year), month_(month), day_(day) {}

    static bool IsLeapYear(int year);
    static int DaysInYear(int year);

    // Year 1000 to 9999, month 1 to 12, a day that the month has.
    bool IsValid() const;

    // Comparisons by year, month and day only.
    bool IsAtOrAfter(const CDateValue& other) const;
    bool IsSameDay(const CDateValue& other) const;
    bool IsBefore(const CDateValue& other) const;

    // 1 for 1 January; 0 for an invalid date.
    int DayOfYear() const;
    // Days from this date to a later one (1 from 31 December to 1 January);
    // 0 when the other date is earlier or either date is invalid.
    int DaysUntil(const CDateValue& later) const;

    void SetYear(int value) { year_ = value; }
    void SetMonth(int value) { month_ = value; }
    void SetDay(int value) { day_ = value; }
    void SetHour(int value) { hour_ = value; }
    void SetMinute(int value) { minute_ = value; }
    void SetSecond(int value) { second_ = value; }
    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    int GetHour() const { return hour_; }
    int GetMinute() const { return minute_; }
    int GetSecond() const { return second_; }

private:
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};
