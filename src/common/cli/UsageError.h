// A command line the tool cannot take: the tool prints the text with its usage
// and ends with exit status 2.
#pragma once

#include <stdexcept>

namespace velorin {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace velorin
