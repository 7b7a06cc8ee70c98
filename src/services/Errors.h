#pragma once

#include <QString>

#include <cstdint>

// An error number and the operations that turn a number into a text. Only
// derived classes are made; they record errors instead of raising them.
class TError
{
public:
    TError() = default;
    virtual ~TError() = default;
    TError(const TError &) = delete;
    TError &operator=(const TError &) = delete;

    std::int32_t Number() const { return FNumber; }
    void SetNumber(std::int32_t value) { FNumber = value; }

    virtual void MakeError(bool iserr, std::int32_t errcode) = 0;
    virtual QString ErrorInfo(std::int32_t errcode) const = 0;
    virtual QString LastErrorInfo() const = 0;

private:
    std::int32_t FNumber = 0;
};
