// PngWriter.cpp: PNG chunks, CRC-32, and a small deflate (LZ77 and a Huffman
// code per block) with its Adler-32.
#include "platform/common/PngWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <queue>

namespace platform {

namespace {

// Each entry is one byte's remainder after eight shifts by the reflected CRC-32 polynomial. The
// table is built on the first call and shared afterwards.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running register without the final inversion, which Chunk applies; passing a result
// back in as crc continues over more data.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    const auto& t = CrcTable();
    for (size_t i = 0; i < n; ++i)
        crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Highest byte first, the order PNG fields and the closing Adler-32 both need.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length field, because the CRC covers the type and data but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// ---- deflate (RFC 1951)

constexpr int kWindow = 32768;
// The shortest match deflate can express, and also the number of bytes the hash in SmallDeflate
// reads.
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kHashBits = 15;
// Candidates looked at per position: a screenshot's long runs find the longest match at once,
// so more buys little.
constexpr int kMaxChain = 48;
// Symbols collected before a block is written. Smaller blocks adapt their codes sooner but pay for
// the code tables more often.
constexpr size_t kBlockSymbols = 1 << 16;

// A length is sent as the entry's code plus its distance from the base in extra bits: 20 falls to
// entry 12 (base 19), so it goes out as code 269 and the value 1 in 2 bits.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way: 100 falls to entry 13 (base 97) and sends 3 in 5 extra bits.
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are sent.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// A literal (dist 0, value the byte) or a match (value its length, dist its distance).
struct Symbol {
    uint16_t value;
    uint16_t dist;
};

// Searching from the top gives 258 its own last entry, which needs no extra bits, instead of the
// one starting at 227. The length must be at least 3, or the search runs off the front of the
// table.
int LengthCode(int length) {
    int i = 28;
    while (kLengthBase[i] > length)
        --i;
    return i;
}

// Needs a distance of at least 1, for the same reason as LengthCode's lower bound.
int DistCode(int dist) {
    int i = 29;
    while (kDistBase[i] > dist)
        --i;
    return i;
}

// Collects bits in acc_ and hands over whole bytes, so at most 7 bits wait between calls. Blocks
// follow each other without alignment, so one writer must serve the whole stream.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Low bits first, as deflate packs everything but Huffman codes (see PutCode).
    void Put(uint32_t value, int bits) {
        // The value must have no bits set above its width, or they would mix with the next one.
        // Put(1, 1) then Put(2, 2) leaves binary 101 in the accumulator.
        acc_ |= static_cast<uint64_t>(value) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    // Pads the last byte with zero bits. It belongs after the final block only, since padding
    // between blocks would be read as data.
    void Flush() {
        if (count_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        count_ = 0;
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

// Code lengths of a Huffman code for these frequencies, none longer than maxBits. A code too
// deep is made again from flattened frequencies, which always ends (equal frequencies give a
// balanced tree, shallow enough for deflate's alphabets).
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq, int maxBits) {
    const size_t n = freq.size();
    std::vector<uint8_t> lengths(n, 0);
    for (;;) {
        struct Node {
            uint64_t weight;
            int index;  // < n: a symbol; otherwise n + position in parents
        };
        // priority_queue keeps its greatest element on top, so this reversed order brings up the
        // lightest node. Ties go to the lower index, which makes the output the same on every run.
        auto heavier = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
        };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> heap(heavier);
        for (size_t i = 0; i < n; ++i)
            if (freq[i] > 0) heap.push({freq[i], static_cast<int>(i)});
        // Parents are stored as n plus an index into innerParent; -1 marks the root, where the
        // depth walk below stops.
        std::vector<int> parent(n, -1), innerParent;
        while (heap.size() > 1) {
            Node a = heap.top();
            heap.pop();
            Node b = heap.top();
            heap.pop();
            int inner = static_cast<int>(n + innerParent.size());
            innerParent.push_back(-1);
            for (const Node& child : {a, b}) {
                if (child.index < static_cast<int>(n))
                    parent[static_cast<size_t>(child.index)] = inner;
                else
                    innerParent[static_cast<size_t>(child.index) - n] = inner;
            }
            heap.push({a.weight + b.weight, inner});
        }
        int deepest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (freq[i] == 0) continue;
            int depth = 0;
            for (int p = parent[i]; p >= 0; p = innerParent[static_cast<size_t>(p) - n])
                ++depth;
            // A lone symbol is its own root at depth 0 and still needs one bit.
            lengths[i] = static_cast<uint8_t>(std::max(depth, 1));
            deepest = std::max(deepest, depth);
        }
        if (deepest <= maxBits) return lengths;
        // Halving narrows the gap between rare and common symbols; the floor of 1 keeps a used
        // symbol from losing its code.
        for (uint32_t& f : freq)
            if (f > 0) f = std::max<uint32_t>(1, f >> 1);
    }
}

// Canonical codes for the lengths, bit-reversed for a low-bits-first writer.
std::vector<uint16_t> Codes(const std::vector<uint8_t>& lengths) {
    std::array<uint16_t, 16> count{}, next{};
    // Unused symbols are left out, so count[0] stays 0 and does not shift the first codes.
    for (uint8_t l : lengths)
        if (l) ++count[l];
    uint16_t code = 0;
    // Finds the first code of each length. Lengths 1, 2, 2 give next[1] = 0 and next[2] = (0 + 1)
    // << 1 = 2, so the codes are 0, 10 and 11.
    for (int bits = 1; bits < 16; ++bits) {
        code = static_cast<uint16_t>((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
        int l = lengths[i];
        if (!l) continue;
        // Codes of one length are handed out in symbol order, which lets a decoder rebuild them
        // from the lengths alone. Reversing turns the two-bit code 10 into 01.
        uint16_t c = next[l]++, reversed = 0;
        for (int b = 0; b < l; ++b)
            reversed = static_cast<uint16_t>(reversed | (((c >> b) & 1) << (l - 1 - b)));
        codes[i] = reversed;
    }
    return codes;
}

// A code needs two symbols at least to be complete; an alphabet used once or never gets
// companions of no meaning.
void AtLeastTwo(std::vector<uint32_t>& freq) {
    int used =
        static_cast<int>(std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f > 0; }));
    for (size_t i = 0; used < 2 && i < freq.size(); ++i)
        if (freq[i] == 0) {
            freq[i] = 1;
            ++used;
        }
}

// One block with codes made for its symbols.
void WriteBlock(BitWriter& bits, const std::vector<Symbol>& symbols, bool last) {
    // 286 covers the 256 byte values, the end mark and 29 length codes; 30 covers the distance
    // codes.
    std::vector<uint32_t> litFreq(286, 0), distFreq(30, 0);
    for (const Symbol& s : symbols) {
        if (s.dist == 0) {
            ++litFreq[s.value];
        } else {
            ++litFreq[static_cast<size_t>(257 + LengthCode(s.value))];
            ++distFreq[static_cast<size_t>(DistCode(s.dist))];
        }
    }
    litFreq[256] = 1;  // the end of the block
    AtLeastTwo(litFreq);
    AtLeastTwo(distFreq);
    std::vector<uint8_t> litLen = CodeLengths(litFreq, 15), distLen = CodeLengths(distFreq, 15);
    // Trailing unused codes are not sent. The end mark always has a code, so hlit never drops
    // below 257, the smallest count its header field can express.
    size_t hlit = 286, hdist = 30;
    while (hlit > 257 && litLen[hlit - 1] == 0)
        --hlit;
    while (hdist > 1 && distLen[hdist - 1] == 0)
        --hdist;

    // Both code lengths in one run, shortened with the repeat codes 16, 17 and 18.
    std::vector<uint8_t> all(litLen.begin(), litLen.begin() + static_cast<std::ptrdiff_t>(hlit));
    all.insert(all.end(), distLen.begin(), distLen.begin() + static_cast<std::ptrdiff_t>(hdist));
    struct Run {
        uint8_t code, extra;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j] == all[i])
            ++j;
        size_t n = j - i;
        // Code 18 stands for 11 to 138 zeros and 17 for 3 to 10. A run of 140 becomes one 18 with
        // extra 127, and the 2 left over are written out singly below.
        if (all[i] == 0) {
            while (n >= 11) {
                size_t k = std::min<size_t>(n, 138);
                runs.push_back({18, static_cast<uint8_t>(k - 11)});
                n -= k;
            }
            if (n >= 3) {
                runs.push_back({17, static_cast<uint8_t>(n - 3)});
                n = 0;
            }
        } else {
            // Code 16 repeats the previous length 3 to 6 times, so the length itself has to go
            // first. Nine 5s become a 5, a 16 with extra 3 (six more) and two plain 5s.
            runs.push_back({all[i], 0});
            --n;
            while (n >= 3) {
                size_t k = std::min<size_t>(n, 6);
                runs.push_back({16, static_cast<uint8_t>(k - 3)});
                n -= k;
            }
        }
        for (; n > 0; --n)
            runs.push_back({all[i], 0});
        i = j;
    }
    std::vector<uint32_t> clFreq(19, 0);
    for (const Run& r : runs)
        ++clFreq[r.code];
    AtLeastTwo(clFreq);
    // These lengths are sent in 3 bits each, hence the limit of 7.
    std::vector<uint8_t> clLen = CodeLengths(clFreq, 7);
    size_t hclen = 19;
    while (hclen > 4 && clLen[kCodeLengthOrder[hclen - 1]] == 0)
        --hclen;

    const std::vector<uint16_t> litCode = Codes(litLen), distCode = Codes(distLen),
                                clCode = Codes(clLen);
    // The header's order is fixed: last flag, block type, the three counts, the lengths of the
    // code-length code, then the runs coded with it. A decoder needs each part to read the next.
    bits.Put(last ? 1 : 0, 1);
    bits.Put(2, 2);  // codes of its own
    bits.Put(static_cast<uint32_t>(hlit - 257), 5);
    bits.Put(static_cast<uint32_t>(hdist - 1), 5);
    bits.Put(static_cast<uint32_t>(hclen - 4), 4);
    for (size_t i = 0; i < hclen; ++i)
        bits.Put(clLen[kCodeLengthOrder[i]], 3);
    for (const Run& r : runs) {
        bits.Put(clCode[r.code], clLen[r.code]);
        if (r.code == 16) bits.Put(r.extra, 2);
        if (r.code == 17) bits.Put(r.extra, 3);
        if (r.code == 18) bits.Put(r.extra, 7);
    }
    for (const Symbol& s : symbols) {
        if (s.dist == 0) {
            bits.Put(litCode[s.value], litLen[s.value]);
            continue;
        }
        // A match goes out as length code, length extra bits, distance code, distance extra bits,
        // in that order.
        int lc = LengthCode(s.value), dc = DistCode(s.dist);
        bits.Put(litCode[static_cast<size_t>(257 + lc)], litLen[static_cast<size_t>(257 + lc)]);
        bits.Put(static_cast<uint32_t>(s.value - kLengthBase[lc]), kLengthExtra[lc]);
        bits.Put(distCode[static_cast<size_t>(dc)], distLen[static_cast<size_t>(dc)]);
        bits.Put(static_cast<uint32_t>(s.dist - kDistBase[dc]), kDistExtra[dc]);
    }
    bits.Put(litCode[256], litLen[256]);
}

}  // namespace

// Produces a zlib stream: two header bytes, deflate blocks and an Adler-32 of the input. Matching
// is greedy, taking the longest match found at each position. Empty input still gives a valid
// stream, with one block holding just the end mark.
std::vector<uint8_t> SmallDeflate(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out{0x78, 0x9C};  // deflate with a 32 KiB window
    BitWriter bits(out);
    const size_t n = in.size();
    // head holds the newest position for each hash, and prev links each position to the one before
    // it with the same hash. prev is a ring indexed by the position's low 15 bits, so old links
    // are overwritten as the window moves on.
    std::vector<int32_t> head(size_t{1} << kHashBits, -1), prev(kWindow, -1);
    auto hash = [&](size_t p) {
        uint32_t v = (static_cast<uint32_t>(in[p]) << 16) |
                     (static_cast<uint32_t>(in[p + 1]) << 8) | in[p + 2];
        // The multiplication spreads the three bytes over the upper bits, and the shift keeps the
        // top 15 as the index into head.
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t p) {
        // The last two positions have no three bytes left to hash.
        if (p + kMinMatch > n) return;
        uint32_t h = hash(p);
        prev[p & (kWindow - 1)] = head[h];
        head[h] = static_cast<int32_t>(p);
    };
    std::vector<Symbol> symbols;
    symbols.reserve(kBlockSymbols);
    size_t pos = 0;
    while (pos < n) {
        int best = 0, bestDist = 0;
        if (pos + kMinMatch <= n) {
            const int most = static_cast<int>(std::min<size_t>(kMaxMatch, n - pos));
            int32_t cand = head[hash(pos)];
            // Candidates run from newest to oldest, so the first one beyond the window ends the
            // search. pos is inserted only after the search, so a candidate exactly 32768 back
            // still owns its slot in prev.
            for (int chain = kMaxChain;
                 cand >= 0 && pos - static_cast<size_t>(cand) <= kWindow && chain > 0; --chain) {
                const uint8_t *a = &in[pos], *b = &in[static_cast<size_t>(cand)];
                int len = 0;
                // The two ranges may overlap: a run of one byte matches at distance 1, and the
                // decoder copies it byte by byte. most keeps a within the input.
                while (len < most && a[len] == b[len])
                    ++len;
                // Strictly longer, so among equal lengths the nearest stays, whose distance never
                // costs more extra bits.
                if (len > best) {
                    best = len;
                    bestDist = static_cast<int>(pos - static_cast<size_t>(cand));
                    if (len == most) break;
                }
                cand = prev[static_cast<size_t>(cand) & (kWindow - 1)];
            }
        }
        // Different bytes can share a hash, so a candidate may match in fewer than three bytes;
        // then a literal is sent.
        if (best >= kMinMatch) {
            symbols.push_back({static_cast<uint16_t>(best), static_cast<uint16_t>(bestDist)});
            // Positions inside the match are inserted too, so later matches can start in its
            // middle.
            for (int k = 0; k < best; ++k)
                insert(pos + static_cast<size_t>(k));
            pos += static_cast<size_t>(best);
        } else {
            symbols.push_back({in[pos], 0});
            insert(pos);
            ++pos;
        }
        // A block that fills up exactly at the end of the input is left for the call after the
        // loop, which sets the last flag.
        if (symbols.size() == kBlockSymbols && pos < n) {
            WriteBlock(bits, symbols, /*last=*/false);
            symbols.clear();
        }
    }
    WriteBlock(bits, symbols, /*last=*/true);
    bits.Flush();
    // Adler-32: a is 1 plus the sum of the bytes, b the sum of all values a takes on, both modulo
    // 65521.
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n;) {
        // 5552 bytes at most between the reductions keep the sums within 32 bits.
        size_t end = std::min(n, i + 5552);
        for (; i < end; ++i) {
            a += in[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    // Must follow Flush, because these bytes go straight to out, past the bit accumulator.
    Put32(out, (b << 16) | a);
    return out;
}

// Does not check its input: rgba must hold width * height * 4 bytes, which WritePng verifies
// before calling. The deflater has to return a full zlib stream, as SmallDeflate does, since its
// result becomes the IDAT data unchanged.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba,
                               Deflater deflate) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(kSignature, kSignature + 8);

    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", ihdr);

    // Rows unfiltered (filter byte 0): the game's flat colours repeat exactly along a row and
    // from row to row, which deflate's matches find as they are; the predicting filters turn the
    // smoothed edges into varied bytes and come out 15 to 25 % larger on the game's screens.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    // One byte more per row for the filter type that precedes its pixels.
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* row = rgba.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    Chunk(out, "IDAT", deflate(raw));
    Chunk(out, "IEND", {});
    return out;
}

// Returns an empty string on success and otherwise a message. The size check and the encoding come
// before fopen, so a bad size leaves an existing file untouched.
std::string WritePng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& rgba, Deflater deflate) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return "bad image size";
    std::vector<uint8_t> data = EncodePng(width, height, rgba, deflate);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::strerror(errno);
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so the file is closed even after a failed write. It also flushes
    // buffered bytes, so its own failure counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    return ok ? "" : "write failed";
}

}  // namespace platform
