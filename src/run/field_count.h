// The number of fields of a plain record, known at compile time, so that a hand-kept list of
// a record's fields can be checked against the record itself.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace field_count_detail {

// Stands in for any one field's initialiser; never called, only named in unevaluated code.
struct AnyField {
    template <typename Field>
    constexpr operator Field() const noexcept;
};

// Whether Record can be brace-initialised from as many initialisers as Indices has.
template <typename Record, typename Indices, typename = void>
struct TakesInitialisers : std::false_type {};
template <typename Record, std::size_t... Index>
struct TakesInitialisers<Record, std::index_sequence<Index...>,
                         std::void_t<decltype(Record{(void(Index), AnyField{})...})>>
    : std::true_type {};

// Counts up from known initialisers until one more is too many.
template <typename Record, std::size_t Known>
constexpr std::size_t count_from() {
    if constexpr (TakesInitialisers<Record, std::make_index_sequence<Known + 1>>::value) {
        return count_from<Record, Known + 1>();
    } else {
        return Known;
    }
}

}  // namespace field_count_detail

// How many fields Record has. A record field counts once (it takes AnyField whole); an array
// field would count once per element, so a record with one is not for this.
template <typename Record>
constexpr std::size_t field_count() {
    static_assert(std::is_aggregate_v<Record>, "only a plain record has a field count");
    return field_count_detail::count_from<Record, 0>();
}

// A visitor for a field list that only counts the fields it is handed.
struct FieldCounter {
    std::size_t count = 0;
    template <typename Member>
    constexpr void operator()(const char*, Member) {
        ++count;
    }
};
