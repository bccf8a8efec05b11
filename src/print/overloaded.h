#pragma once

// Visits a sheet item variant with one lambda per kind.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
