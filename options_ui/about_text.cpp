#include "about_text.h"

namespace about_text {

namespace {

// Appends to the result, dropping what lies past its last unit.
class Output {
  public:
    explicit Output(WCHAR (&out)[kFormatChars]) noexcept : out_(out) {}
    void Put(WCHAR c) noexcept {
        if (length_ < kFormatChars - 1)
            out_[length_++] = c;
    }
    void Repeat(WCHAR c, int count) noexcept {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
    void End() noexcept { out_[length_] = 0; }

  private:
    WCHAR* out_;
    int length_ = 0;
};

// One directive as wsprintfW reads it: the flags in this order, a width, a precision (0, as
// there, meaning none) and a size letter before the type.
struct Directive {
    bool left = false;
    bool alternate = false;
    bool zero = false;
    bool narrow = false; // h: a narrow string or character, which the arguments never are
    int width = 0;
    int precision = 0;
    WCHAR type = 0;
};

// A width or precision, capped: nothing can be wider than the result.
int ReadCount(const WCHAR*& p) noexcept {
    int n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > kFormatChars)
            n = kFormatChars;
    }
    return n;
}

// Reads what follows a '%'; false when it is no directive of ours, with p left at its type
// character, which then stands as plain text after the width's padding.
bool ReadDirective(const WCHAR*& p, Directive& d) noexcept {
    // Takes the letter c when it comes next.
    const auto flag = [&p](WCHAR c) noexcept {
        if (*p != c)
            return false;
        ++p;
        return true;
    };
    d.left = flag('-');
    d.alternate = flag('#');
    d.zero = flag('0');
    d.width = ReadCount(p);
    if (*p == '.') {
        ++p;
        d.precision = ReadCount(p);
    }
    // Numbers are 32 bits whatever the size letter; h makes strings and characters narrow.
    if (!flag('l'))
        d.narrow = flag('h');
    switch (*p) {
    case 'c':
    case 's':
        if (d.narrow)
            return false;
        d.type = *p++;
        return true;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
        d.type = *p++;
        return true;
    default:
        return false;
    }
}

// The decimal or hexadecimal figures of a number, '-' first for a negative signed one.
int Figures(const Directive& d, DWORD value, WCHAR (&out)[11]) noexcept {
    const bool hex = d.type == 'x' || d.type == 'X';
    const bool negative = (d.type == 'd' || d.type == 'i') && (value & 0x80000000u) != 0;
    const WCHAR* digits = d.type == 'X' ? W16("0123456789ABCDEF") : W16("0123456789abcdef");
    const DWORD base = hex ? 16 : 10;
    WCHAR reversed[10];
    int count = 0;
    DWORD magnitude = negative ? 0u - value : value;
    do {
        reversed[count++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    int n = 0;
    if (negative)
        out[n++] = '-';
    while (count > 0)
        out[n++] = reversed[--count];
    return n;
}

// The directive's output, as wsprintfW lays it out: spaces up to the width, a hexadecimal
// number's 0x, then the figures raised with zeros to the precision (the sign counting among
// them) or, with the 0 flag and no '-', to the width; a string is cut to its precision, and a
// character takes neither.
void Put(Output& out, const Directive& d, const FormatArgument& arg) noexcept {
    WCHAR figures[11];
    const WCHAR* body = figures;
    int length = 0;
    int precision = d.precision;
    const bool number = d.type != 's' && d.type != 'c';
    if (d.type == 's') {
        body = arg.text != nullptr ? arg.text : W16("");
        while (body[length] != 0 && (d.precision == 0 || length < d.precision))
            ++length;
        precision = length;
    } else if (d.type == 'c') {
        figures[0] = static_cast<WCHAR>(arg.number);
        length = 1;
        precision = 1;
    } else {
        length = Figures(d, arg.number, figures);
        if (precision < length)
            precision = length;
        if (d.zero && !d.left && d.width > precision)
            precision = d.width;
    }
    if (!d.left)
        out.Repeat(' ', d.width - precision);
    if (number && d.alternate && (d.type == 'x' || d.type == 'X')) {
        out.Put('0');
        out.Put(d.type);
    }
    if (number) {
        const int zeros = precision - length;
        if (figures[0] == '-') {
            out.Put(*body++);
            --length;
        }
        out.Repeat('0', zeros);
    }
    for (int i = 0; i < length; ++i)
        out.Put(body[i]);
    if (d.left)
        out.Repeat(' ', d.width - precision);
}

} // namespace

void FormatText(WCHAR (&out)[kFormatChars], const WCHAR* format,
                std::initializer_list<FormatArgument> args) noexcept {
    Output result(out);
    const FormatArgument* next = args.begin();
    const FormatArgument none(static_cast<const WCHAR*>(nullptr));
    for (const WCHAR* p = format; *p != 0;) {
        if (*p != '%') {
            result.Put(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            result.Put(*p++);
            continue;
        }
        Directive d;
        if (ReadDirective(p, d))
            Put(result, d, next != args.end() ? *next++ : none);
        else if (!d.left && !d.zero)
            result.Repeat(' ', d.width - d.precision);
    }
    result.End();
}

} // namespace about_text
