#pragma once
// Runs a clean-up when it goes out of scope, so a routine that is stopped early still undoes its work.
#include <utility>

template <class F>
class AlTerminar {
public:
    explicit AlTerminar(F f) : f_(std::move(f)) {}
    AlTerminar(const AlTerminar&) = delete;
    AlTerminar& operator=(const AlTerminar&) = delete;
    ~AlTerminar() { f_(); }

private:
    F f_;
};
