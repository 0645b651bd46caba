#pragma once
#include <QString>

// The staff password as the Staff table stores it: MD5 of the password as 7-bit ASCII
// (other characters become "?"), each of the 16 digest bytes written as a decimal number
// without leading zeros, in digest order.
QString HashPassword(const QString& Password);
