#pragma once

// Shows the hourglass (wait) cursor for its lifetime; every way out restores the previous cursor.
// Guards nest: each one restores only what it set.
class THourglass
{
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    bool m_set = false;
};
