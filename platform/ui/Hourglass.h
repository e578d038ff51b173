#pragma once

// Shows the hourglass (wait) cursor for its lifetime; every way out restores the previous cursor.
// Guards nest: each one restores only what it set.
class Hourglass
{
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    bool m_set = false;
};
