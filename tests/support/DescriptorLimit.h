#pragma once

#include <sys/resource.h>

#include <algorithm>

namespace test {

// Lowers the limit of open files while it lives (for this process and the
// programs it starts meanwhile).
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &FSaved);
        rlimit lowered = FSaved;
        lowered.rlim_cur = std::min(limit, FSaved.rlim_cur);
        FApplied = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &FSaved); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;
    bool applied() const { return FApplied; }

private:
    rlimit FSaved{};
    bool FApplied = false;
};

} // namespace test
