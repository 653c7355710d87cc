#pragma once
// The command line of the end-to-end benchmarks: flags, options that take the next
// argument as their value, and lists of counts ("10,100,1000").

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench_arguments {

struct Rules {
    std::map<std::string, std::function<void()>> flags;
    std::map<std::string, std::function<void(const std::string& value)>> values;
};

// Applies the rules to argv in order; anything else goes to usage, which must not return.
inline void read(int argc, char** argv, const Rules& rules,
                 const std::function<void(const std::string& problem)>& usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (const auto flag = rules.flags.find(name); flag != rules.flags.end()) {
            flag->second();
        } else if (const auto option = rules.values.find(name); option == rules.values.end()) {
            usage("unknown option " + name);
        } else if (i + 1 >= argc) {
            usage("missing value after " + name);
        } else {
            option->second(argv[++i]);
        }
    }
}

inline std::vector<int> counts(const std::string& list) {
    std::vector<int> values;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) values.push_back(std::stoi(item));
    return values;
}

}  // namespace bench_arguments
