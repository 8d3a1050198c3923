// The small sets of enumeration values the VCL's properties use (Anchors, Font.Style, Shift
// state, dialog Options): a bit set over an enum class whose values are 0..31.
// Used by every unit of platform/vcl and by code that sets such properties.
#pragma once

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E value : values) fBits |= Bit(value);
  }
  constexpr bool Contains(E value) const { return (fBits & Bit(value)) != 0; }
  constexpr TSet& Include(E value) {
    fBits |= Bit(value);
    return *this;
  }
  constexpr TSet& Exclude(E value) {
    fBits &= ~Bit(value);
    return *this;
  }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr uint32_t Bits() const { return fBits; }
  constexpr TSet operator|(TSet other) const { return FromBits(fBits | other.fBits); }
  constexpr TSet operator&(TSet other) const { return FromBits(fBits & other.fBits); }
  constexpr bool operator==(const TSet&) const = default;
  static constexpr TSet FromBits(uint32_t bits) {
    TSet set;
    set.fBits = bits;
    return set;
  }

 private:
  static constexpr uint32_t Bit(E value) { return uint32_t{1} << static_cast<unsigned>(value); }
  uint32_t fBits = 0;
};
