#pragma once
// A passkey: a function that takes a Badge<T> can only be called by code that
// holds one, and only T can make one. It is copyable so that T can hand it to
// the helpers it trusts (a host to its widgets).
template <class T>
class Badge {
    friend T;
    constexpr Badge() = default;
};
