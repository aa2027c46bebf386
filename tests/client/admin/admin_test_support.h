#pragma once

// Helpers shared by the admin tests.

#include "client/account_test_support.h"

#include "network/coding/JSONCoder.h"

#include <chrono>

namespace Vantrel::AdminTesting {

using VantrelNetwork::Date;

/// The remote repository's decoder: the library's date rule, keys converted from snake case.
inline const VantrelNetwork::JSONDecoder& adminDecoder()
{
    static const VantrelNetwork::JSONDecoder decoder = AccountTesting::snakeCaseDecoder();
    return decoder;
}

/// The library's date rule, keys as sent.
inline const VantrelNetwork::JSONDecoder& keysAsSent()
{
    static const VantrelNetwork::JSONDecoder decoder = AccountTesting::plainDecoder();
    return decoder;
}

inline Date seconds(double value)
{
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(value)));
}

} // namespace Vantrel::AdminTesting
