#pragma once
// The print tool's messages are the system's texts with "%s" where a path, a name or a
// reason goes. messageWith fills them in order: every "%s" takes the next value, a
// "%s" without a value stays as it is, and nothing else in the text is touched.

#include <initializer_list>
#include <string>
#include <string_view>

std::string messageWith(std::string_view format, std::initializer_list<std::string_view> values);
