/* See jpeg_io.h. Plain C on purpose: longjmp must not cross C++ frames. */
#include "gallery/jpeg_io.h"

#include <limits.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* For the entropy decoder's interface: the quick decoder below stands in for
 * the library's own. */
#define JPEG_INTERNALS
#include <jerror.h>
#include <jpeglib.h>

#define VG_MESSAGE_SIZE (JMSG_LENGTH_MAX + 64)

/* A Huffman-coded picture spends at least one bit on every 8 x 8 block of
 * its first component (at most 512 pixels a byte, for a picture of one flat
 * colour); twice that leaves a margin. Arithmetic coding has no such floor,
 * so it gets a far looser bound. A header above these is a size with no
 * picture behind it: drawing it would cost the full size for fill alone. */
#define VG_HUFFMAN_PIXELS_PER_BYTE 1024LL
#define VG_ARITH_PIXELS_PER_BYTE 65536LL

/* libjpeg-turbo takes its fast Huffman path only while a few KB of input are
 * in the buffer: with the stdio source's 4 KB most of a picture went through
 * the slow path. A header-only read still costs one small read. */
#define VG_FIRST_READ 4096
#define VG_READ_SIZE (256 * 1024)

struct vg_error {
    struct jpeg_error_mgr pub;
    jmp_buf jump;
    char message[VG_MESSAGE_SIZE];
    int max_scans;
};

/* A stdio source with a larger buffer; the same bytes, fewer and longer reads. */
struct vg_file_source {
    struct jpeg_source_mgr pub;
    FILE* file;
    int start_of_file;
    JOCTET* buffer; /* VG_READ_SIZE bytes, allocated on the first read */
};

struct vg_quick;

struct vg_decoder {
    struct jpeg_decompress_struct cinfo;
    struct vg_error err;
    struct jpeg_progress_mgr progress;
    long long max_decode_bytes;
    long long input_bytes; /* of the whole source, -1 when not known */
    struct vg_file_source file_src;
    FILE* file;          /* the source, to read it again from start_at */
    long start_at;
    const unsigned char* mem; /* or this */
    size_t mem_size;
    struct vg_quick* quick; /* NULL until a decode can use it */
    int quick_failed;    /* left the picture to the library's decoder */
    int quick_retry;     /* ... in the read that just ended */
    int quick_read;      /* the last read went through it */
    int have_header;
    int cmyk;            /* output is CMYK, converted to RGB row by row */
    JSAMPARRAY rows;     /* decoder's output rows */
    JSAMPROW rgb;        /* one converted row */
    size_t exif_size;    /* the first EXIF block, 0 while none was seen */
    unsigned char exif[65533];
};

static void vg_error_exit(j_common_ptr cinfo)
{
    struct vg_error* err = (struct vg_error*)cinfo->err;
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

static void vg_emit_message(j_common_ptr cinfo, int level)
{
    /* Warnings (a picture that ends early, corrupt data) let the decoder go
     * on: it fills what is missing, so a partly downloaded picture still
     * gives what it holds. */
    if (level < 0)
        cinfo->err->num_warnings++;
}

static void vg_output_message(j_common_ptr cinfo)
{
    (void)cinfo; /* never print */
}

/* A progressive picture can carry thousands of tiny scans, each a full pass. */
static void vg_progress(j_common_ptr cinfo)
{
    struct vg_error* err = (struct vg_error*)cinfo->err;
    if (cinfo->is_decompressor) {
        j_decompress_ptr d = (j_decompress_ptr)cinfo;
        if (d->input_scan_number > err->max_scans) {
            snprintf(err->message, sizeof err->message, "Too many scans in progressive JPEG (more than %d)",
                     err->max_scans);
            longjmp(err->jump, 1);
        }
    }
}

static void vg_init_error(struct vg_error* err, int max_scans)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = vg_error_exit;
    err->pub.emit_message = vg_emit_message;
    err->pub.output_message = vg_output_message;
    err->message[0] = '\0';
    err->max_scans = max_scans;
}

static int vg_create(vg_decoder* d)
{
    if (setjmp(d->err.jump))
        return -1;
    jpeg_create_decompress(&d->cinfo);
    d->progress.progress_monitor = vg_progress;
    d->cinfo.progress = &d->progress;
    /* No backing store here: a picture whose whole-image buffers (progressive
     * coefficients) need more than this fails cleanly. */
    d->cinfo.mem->max_memory_to_use = (long)d->max_decode_bytes;
    return 0;
}

vg_decoder* vg_decoder_create(long long max_decode_bytes, int max_scans)
{
    vg_decoder* d = (vg_decoder*)calloc(1, sizeof *d);
    if (!d)
        return NULL;
    vg_init_error(&d->err, max_scans);
    d->cinfo.err = &d->err.pub;
    d->max_decode_bytes = max_decode_bytes > LONG_MAX ? LONG_MAX : max_decode_bytes;
    if (vg_create(d) != 0) {
        free(d);
        return NULL;
    }
    return d;
}

void vg_decoder_destroy(vg_decoder* d)
{
    if (!d)
        return;
    jpeg_destroy_decompress(&d->cinfo);
    free(d->file_src.buffer);
    free(d->quick);
    free(d);
}

const char* vg_decoder_message(const vg_decoder* d)
{
    return d->err.message;
}

static int vg_next_byte(j_decompress_ptr c)
{
    struct jpeg_source_mgr* src = c->src;
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(c))
        ERREXIT(c, JERR_CANT_SUSPEND);
    src->bytes_in_buffer--;
    return *src->next_input_byte++;
}

/* Keeps the first EXIF block in the decoder's own buffer and passes over
 * every other APP1 segment: a file full of them costs no memory. */
static boolean vg_read_app1(j_decompress_ptr c)
{
    vg_decoder* d = (vg_decoder*)c; /* cinfo is the first member */
    long length = (long)vg_next_byte(c) << 8;
    long i;
    const int keep = d->exif_size == 0;
    length |= vg_next_byte(c);
    length -= 2;
    if (length < 0)
        ERREXIT(c, JERR_BAD_LENGTH);
    for (i = 0; i < length; ++i) {
        const int b = vg_next_byte(c);
        if (keep)
            d->exif[i] = (unsigned char)b;
    }
    if (keep && length >= 6 && memcmp(d->exif, "Exif\0\0", 6) == 0)
        d->exif_size = (size_t)length;
    return TRUE;
}

static int vg_after_source(vg_decoder* d)
{
    d->exif_size = 0;
    jpeg_set_marker_processor(&d->cinfo, JPEG_APP0 + 1, vg_read_app1);
    jpeg_read_header(&d->cinfo, TRUE);
    if (d->cinfo.image_width == 0 || d->cinfo.image_height == 0) {
        snprintf(d->err.message, sizeof d->err.message, "Empty JPEG image");
        return -1;
    }
    if (d->input_bytes >= 0 &&
        (long long)d->cinfo.image_width * (long long)d->cinfo.image_height >
            d->input_bytes * (d->cinfo.arith_code ? VG_ARITH_PIXELS_PER_BYTE : VG_HUFFMAN_PIXELS_PER_BYTE)) {
        snprintf(d->err.message, sizeof d->err.message,
                 "Picture too large for its data (%u x %u pixels in %lld bytes)", (unsigned)d->cinfo.image_width,
                 (unsigned)d->cinfo.image_height, d->input_bytes);
        return -1;
    }
    d->have_header = 1;
    return 0;
}

static void vg_file_init(j_decompress_ptr c)
{
    (void)c;
}

/* As the stdio source: an empty file is an error, a file that ends early
 * gets a warning and a fake EOI so that what was read still decodes. */
static boolean vg_file_fill(j_decompress_ptr c)
{
    struct vg_file_source* src = &((vg_decoder*)c)->file_src;
    size_t n;
    if (!src->buffer) {
        src->buffer = (JOCTET*)malloc(VG_READ_SIZE);
        if (!src->buffer)
            ERREXIT1(c, JERR_OUT_OF_MEMORY, 12);
    }
    n = fread(src->buffer, 1, src->start_of_file ? VG_FIRST_READ : VG_READ_SIZE, src->file);
    if (n == 0) {
        if (src->start_of_file)
            ERREXIT(c, JERR_INPUT_EMPTY);
        WARNMS(c, JWRN_JPEG_EOF);
        src->buffer[0] = (JOCTET)0xFF;
        src->buffer[1] = (JOCTET)JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->start_of_file = 0;
    return TRUE;
}

static void vg_file_skip(j_decompress_ptr c, long num_bytes)
{
    struct jpeg_source_mgr* src = c->src;
    if (num_bytes <= 0)
        return;
    while (num_bytes > (long)src->bytes_in_buffer) {
        num_bytes -= (long)src->bytes_in_buffer;
        (void)(*src->fill_input_buffer)(c);
    }
    src->next_input_byte += (size_t)num_bytes;
    src->bytes_in_buffer -= (size_t)num_bytes;
}

static void vg_file_term(j_decompress_ptr c)
{
    (void)c;
}

int vg_read_header_file(vg_decoder* d, FILE* file)
{
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(&d->cinfo);
        return -1;
    }
    {
        struct stat st;
        const long at = ftell(file);
        d->file = file;
        d->start_at = at;
        d->mem = NULL;
        d->input_bytes = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && at >= 0 ? (long long)st.st_size - at : -1;
    }
    {
        struct vg_file_source* src = &d->file_src;
        src->file = file;
        src->start_of_file = 1;
        src->pub.init_source = vg_file_init;
        src->pub.fill_input_buffer = vg_file_fill;
        src->pub.skip_input_data = vg_file_skip;
        src->pub.resync_to_restart = jpeg_resync_to_restart;
        src->pub.term_source = vg_file_term;
        src->pub.bytes_in_buffer = 0;
        src->pub.next_input_byte = NULL;
        d->cinfo.src = &src->pub;
    }
    return vg_after_source(d);
}

int vg_read_header_mem(vg_decoder* d, const unsigned char* data, size_t size)
{
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(&d->cinfo);
        return -1;
    }
    if (size == 0) {
        /* jpeg_mem_src refuses an empty buffer with an error of its own. */
        snprintf(d->err.message, sizeof d->err.message, "Empty input file");
        return -1;
    }
    d->input_bytes = (long long)size;
    d->file = NULL;
    d->mem = data;
    d->mem_size = size;
    jpeg_mem_src(&d->cinfo, data, (unsigned long)size);
    return vg_after_source(d);
}

int vg_width(const vg_decoder* d)
{
    return (int)d->cinfo.image_width;
}

int vg_height(const vg_decoder* d)
{
    return (int)d->cinfo.image_height;
}

const unsigned char* vg_exif(const vg_decoder* d, size_t* size)
{
    *size = d->exif_size;
    return d->exif_size ? d->exif : NULL;
}

/* A quicker Huffman decoder for the common picture: one interleaved baseline
 * scan without restart markers. It gives the coefficient blocks exactly as
 * the library's decoder does (the rest of the library turns them into rows),
 * and looks a whole coefficient up at once: code and value bits together,
 * which is most of the time at the small scales thumbnails take. Anything it
 * does not know as the library does (a marker or a bad code in the data, data
 * that ends early) ends it: the picture is then read again by the library. */
#define VG_LOOK 10
#define VG_MULTI 12

struct vg_huff {
    /* By the next VG_LOOK bits: bits 0-4 the bits to drop, bits 8-15 the
     * symbol, bits 16-31 the coefficient when bit 5 is set. Bit 5 clear:
     * the code only, its value bits are still to come. 0: a longer code. */
    unsigned int fast[1 << VG_LOOK];
    /* AC only, for blocks whose coefficients are passed over: by the next
     * VG_MULTI bits, the whole symbols (code and value bits) they hold.
     * Bits 0-4 the bits they take, bits 5-11 the positions they move on
     * (one more for an end of block, bit 12). 0: not one whole symbol. */
    unsigned short multi[1 << VG_MULTI];
    int maxcode[18]; /* the largest code of each length, -1: none */
    int valoffset[18];
    unsigned char huffval[256];
    int dc;
};

struct vg_quick {
    struct jpeg_entropy_decoder pub; /* first: the library calls through it */
    vg_decoder* d;
    struct vg_huff tables[2 * NUM_HUFF_TBLS];
    const struct vg_huff* dc[D_MAX_BLOCKS_IN_MCU];
    const struct vg_huff* ac[D_MAX_BLOCKS_IN_MCU];
    int comp[D_MAX_BLOCKS_IN_MCU];
    int dc_needed[D_MAX_BLOCKS_IN_MCU];
    int ac_needed[D_MAX_BLOCKS_IN_MCU];
    int last_dc[MAX_COMPS_IN_SCAN];
    unsigned long long bits; /* the next count bits, lowest */
    int count;
    int padding; /* zero bits added after a marker, included in count */
};

static void vg_quick_give_up(struct vg_quick* q)
{
    q->d->quick_failed = 1;
    q->d->quick_retry = 1;
    longjmp(q->d->err.jump, 1);
}

static int vg_extend(int v, int s)
{
    return s && v < (1 << (s - 1)) ? v + (int)(~0u << s) + 1 : v;
}

/* As the library derives its tables, refusing what it would refuse. */
static int vg_quick_table(struct vg_huff* h, const JHUFF_TBL* t, int dc)
{
    unsigned char size[257];
    unsigned int code[257];
    int p = 0, l, i, n;
    unsigned int c = 0;
    int si;
    if (!t)
        return -1;
    for (l = 1; l <= 16; ++l) {
        for (i = 0; i < t->bits[l]; ++i) {
            if (p >= 256)
                return -1;
            size[p++] = (unsigned char)l;
        }
    }
    size[p] = 0;
    n = p;
    p = 0;
    si = size[0];
    while (size[p]) {
        while (size[p] == si)
            code[p++] = c++;
        if (c >= (1u << si))
            return -1;
        c <<= 1;
        ++si;
    }
    p = 0;
    for (l = 1; l <= 16; ++l) {
        if (t->bits[l]) {
            h->valoffset[l] = p - (int)code[p];
            p += t->bits[l];
            h->maxcode[l] = (int)code[p - 1];
        } else {
            h->maxcode[l] = -1;
        }
    }
    h->valoffset[17] = 0;
    h->maxcode[17] = 0xFFFFF;
    memcpy(h->huffval, t->huffval, sizeof h->huffval);
    h->dc = dc;
    memset(h->fast, 0, sizeof h->fast);
    for (p = 0; p < n; ++p) {
        const int len = size[p];
        const int sym = t->huffval[p];
        const int s = dc ? sym : (sym & 15);
        unsigned int look, first, last;
        if (dc && sym > 15)
            return -1;
        if (len > VG_LOOK)
            continue;
        first = code[p] << (VG_LOOK - len);
        last = first | ((1u << (VG_LOOK - len)) - 1);
        for (look = first; look <= last; ++look) {
            if (len + s <= VG_LOOK) {
                const int raw = s ? (int)((look >> (VG_LOOK - len - s)) & ((1u << s) - 1)) : 0;
                const int v = vg_extend(raw, s);
                h->fast[look] = ((unsigned int)(v & 0xFFFF) << 16) | ((unsigned int)sym << 8) | 0x20u | (unsigned int)(len + s);
            } else {
                h->fast[look] = ((unsigned int)sym << 8) | (unsigned int)len;
            }
        }
    }
    return 0;
}

/* The several-symbol table of an AC table, for blocks passed over. */
static void vg_quick_multi(struct vg_huff* h)
{
    unsigned int pattern;
    int l;
    for (pattern = 0; pattern < (1u << VG_MULTI); ++pattern) {
        int pos = 0, moved = 0, end = 0;
        for (;;) {
            int sym, s, r, len = 0;
            for (l = 1; l <= VG_MULTI - pos; ++l) {
                const int code = (int)((pattern >> (VG_MULTI - pos - l)) & ((1u << l) - 1));
                if (code <= h->maxcode[l]) {
                    len = l;
                    break;
                }
            }
            if (!len)
                break;
            sym = h->huffval[(h->valoffset[len] + (int)((pattern >> (VG_MULTI - pos - len)) & ((1u << len) - 1))) & 0xFF];
            s = sym & 15;
            r = sym >> 4;
            if (pos + len + s > VG_MULTI)
                break;
            pos += len + s;
            if (s) {
                moved += r + 1;
            } else if (r == 15) {
                moved += 16;
            } else {
                moved += 1;
                end = 1;
                break;
            }
            if (moved >= DCTSIZE2)
                break;
        }
        h->multi[pattern] = pos ? (unsigned short)((end << 12) | (moved << 5) | pos) : 0;
    }
}

struct vg_bits {
    unsigned long long bits; /* the next count bits, lowest */
    int count;
    const JOCTET* p;         /* the source's bytes, as its manager has them */
    size_t n;
};

/* The next 8 bytes when none of them is 0xFF. */
static int vg_plain8(const JOCTET* p, unsigned long long* w)
{
    unsigned long long x;
    memcpy(w, p, 8);
    x = ~*w;
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) == 0;
}

/* Takes whole bytes of w (big-endian) while more than 56 bits are not in. */
#define VG_TAKE8(b, w)                                                                   \
    do {                                                                                 \
        const int take_ = (64 - (b).count) >> 3;                                         \
        const unsigned long long be_ = __builtin_bswap64(w);                              \
        (b).bits = take_ == 8 ? be_ : ((b).bits << (take_ * 8)) | (be_ >> (64 - take_ * 8)); \
        (b).count += take_ * 8;                                                          \
        (b).p += take_;                                                                  \
        (b).n -= (size_t)take_;                                                          \
    } while (0)

/* More than 56 bits in the buffer, so that at least 32 are: a code and its
 * value bits. Eight bytes at a time while none of them is 0xFF. */
static void vg_quick_fill(j_decompress_ptr c, struct vg_quick* q, struct vg_bits* bp)
{
    struct jpeg_source_mgr* src = c->src;
    struct vg_bits b = *bp;
    const JOCTET* p = b.p;
    size_t n = b.n;
    while (b.count <= 56) {
        int byte;
        if (q->padding) {
            b.bits <<= 8;
            b.count += 8;
            q->padding += 8;
            continue;
        }
        if (n >= 8) {
            unsigned long long w;
            if (vg_plain8(p, &w)) {
                b.p = p;
                b.n = n;
                VG_TAKE8(b, w);
                p = b.p;
                n = b.n;
                continue;
            }
        }
        if (n == 0) {
            if (!(*src->fill_input_buffer)(c))
                vg_quick_give_up(q);
            p = src->next_input_byte;
            n = src->bytes_in_buffer;
        }
        byte = *p++;
        --n;
        if (byte == 0xFF) {
            if (n == 0) {
                if (!(*src->fill_input_buffer)(c))
                    vg_quick_give_up(q);
                p = src->next_input_byte;
                n = src->bytes_in_buffer;
            }
            if (*p != 0) {
                /* A marker: the data ends here; zeros follow, as the
                 * library has it, for as long as nobody reads them. */
                q->padding = 8;
                b.bits <<= 8;
                b.count += 8;
                continue;
            }
            ++p;
            --n;
        }
        b.bits = (b.bits << 8) | (unsigned int)byte;
        b.count += 8;
    }
    b.p = p;
    b.n = n;
    *bp = b;
}

/* At least 32 bits in the buffer: a code and its value bits. */
#define VG_FILL(b)                                    \
    do {                                              \
        if ((b).count < 32) {                         \
            unsigned long long w_;                    \
            if ((b).n >= 8 && vg_plain8((b).p, &w_)) { \
                VG_TAKE8(b, w_);                      \
            } else {                                  \
                struct vg_bits t_ = (b);              \
                vg_quick_fill(c, q, &t_);             \
                (b) = t_;                             \
            }                                         \
        }                                             \
    } while (0)

#define VG_PEEK(b, n) ((unsigned int)((b).bits >> ((b).count - (n))) & ((1u << (n)) - 1))

/* A code longer than VG_LOOK bits, or one whose value bits did not fit:
 * its symbol, its coefficient in *value. 32 bits are in the buffer. */
static int vg_quick_slow(struct vg_quick* q, const struct vg_huff* h, struct vg_bits* b, unsigned int e, int* value)
{
    int sym, s;
    if (e & 0x1F) {
        b->count -= (int)(e & 0x1F);
        sym = (int)((e >> 8) & 0xFF);
    } else {
        const unsigned int code16 = VG_PEEK(*b, 16);
        int l = VG_LOOK + 1;
        while (l <= 16 && (int)(code16 >> (16 - l)) > h->maxcode[l])
            ++l;
        if (l > 16)
            vg_quick_give_up(q);
        sym = h->huffval[(h->valoffset[l] + (int)(code16 >> (16 - l))) & 0xFF];
        b->count -= l;
    }
    s = h->dc ? sym : (sym & 15);
    if (s) {
        const int raw = (int)VG_PEEK(*b, s);
        b->count -= s;
        *value = vg_extend(raw, s);
    } else {
        *value = 0;
    }
    return sym;
}

static boolean vg_quick_decode_mcu(j_decompress_ptr c, JBLOCKROW* MCU_data)
{
    struct vg_quick* q = (struct vg_quick*)c->entropy;
    struct vg_bits b;
    int blkn;
    b.bits = q->bits;
    b.count = q->count;
    b.p = c->src->next_input_byte;
    b.n = c->src->bytes_in_buffer;
    for (blkn = 0; blkn < c->blocks_in_MCU; ++blkn) {
        JCOEF* block = MCU_data ? MCU_data[blkn][0] : NULL;
        const struct vg_huff* dc = q->dc[blkn];
        const unsigned int* ac = q->ac[blkn]->fast;
        unsigned int e;
        int v, k;
        VG_FILL(b);
        e = dc->fast[VG_PEEK(b, VG_LOOK)];
        if (e & 0x20) {
            b.count -= (int)(e & 0x1F);
            v = (int)(short)(e >> 16);
        } else {
            struct vg_bits t = b;
            vg_quick_slow(q, dc, &t, e, &v);
            b = t;
        }
        v += q->last_dc[q->comp[blkn]];
        q->last_dc[q->comp[blkn]] = v;
        if (block && q->dc_needed[blkn])
            block[0] = (JCOEF)v;
        if (q->ac_needed[blkn] && block) {
            for (k = 1; k < DCTSIZE2; ++k) {
                int rs, r;
                VG_FILL(b);
                e = ac[VG_PEEK(b, VG_LOOK)];
                if (e & 0x20) {
                    b.count -= (int)(e & 0x1F);
                    rs = (int)((e >> 8) & 0xFF);
                    v = (int)(short)(e >> 16);
                } else {
                    struct vg_bits t = b;
                    rs = vg_quick_slow(q, q->ac[blkn], &t, e, &v);
                    b = t;
                }
                r = rs >> 4;
                if (rs & 15) {
                    k += r;
                    block[jpeg_natural_order[k]] = (JCOEF)v;
                } else {
                    if (r != 15)
                        break;
                    k += 15;
                }
            }
        } else {
            const unsigned short* multi = q->ac[blkn]->multi;
            k = 1;
            for (;;) {
                int rs, r;
                unsigned int m;
                VG_FILL(b);
                /* Several symbols at once, unless they might run past the
                 * block's end: then one at a time, as the library goes. */
                m = multi[VG_PEEK(b, VG_MULTI)];
                if (m && k + (int)((m >> 5) & 0x7F) <= DCTSIZE2) {
                    b.count -= (int)(m & 0x1F);
                    k += (int)((m >> 5) & 0x7F);
                    if ((m & 0x1000) || k >= DCTSIZE2)
                        break;
                    continue;
                }
                e = ac[VG_PEEK(b, VG_LOOK)];
                if (e & 0x20) {
                    b.count -= (int)(e & 0x1F);
                    rs = (int)((e >> 8) & 0xFF);
                } else {
                    struct vg_bits t = b;
                    rs = vg_quick_slow(q, q->ac[blkn], &t, e, &v);
                    b = t;
                }
                r = rs >> 4;
                if (rs & 15) {
                    k += r;
                } else {
                    if (r != 15)
                        break;
                    k += 15;
                }
                if (++k >= DCTSIZE2)
                    break;
            }
        }
    }
    q->bits = b.bits;
    q->count = b.count;
    c->src->next_input_byte = b.p;
    c->src->bytes_in_buffer = b.n;
    /* Bits past a marker were taken as data: the library decides what
     * such a picture gives. */
    if (q->padding > b.count)
        vg_quick_give_up(q);
    return TRUE;
}

static void vg_quick_start_pass(j_decompress_ptr c)
{
    /* A second scan: not a picture for this decoder. */
    vg_quick_give_up((struct vg_quick*)c->entropy);
}

/* Puts the quick decoder in the library's place once a decode has started,
 * for the pictures it is made for. */
static void vg_quick_install(vg_decoder* d)
{
    j_decompress_ptr c = &d->cinfo;
    struct vg_quick* q;
    int blkn, ci;
    if (d->quick_failed || c->progressive_mode || c->arith_code || c->restart_interval != 0 ||
        c->data_precision != 8 || c->comps_in_scan != c->num_components || c->Ss != 0 || c->Se != DCTSIZE2 - 1 ||
        c->Ah != 0 || c->Al != 0 || c->inputctl->has_multiple_scans || c->entropy->insufficient_data)
        return;
    if (!d->quick) {
        d->quick = (struct vg_quick*)malloc(sizeof *d->quick);
        if (!d->quick)
            return;
    }
    q = d->quick;
    memset(&q->pub, 0, sizeof q->pub);
    q->d = d;
    for (ci = 0; ci < c->comps_in_scan; ++ci) {
        const jpeg_component_info* comp = c->cur_comp_info[ci];
        if (comp->dc_tbl_no < 0 || comp->dc_tbl_no >= NUM_HUFF_TBLS || comp->ac_tbl_no < 0 ||
            comp->ac_tbl_no >= NUM_HUFF_TBLS)
            return;
        if (vg_quick_table(&q->tables[comp->dc_tbl_no], c->dc_huff_tbl_ptrs[comp->dc_tbl_no], 1) != 0 ||
            vg_quick_table(&q->tables[NUM_HUFF_TBLS + comp->ac_tbl_no], c->ac_huff_tbl_ptrs[comp->ac_tbl_no], 0) != 0)
            return;
        q->last_dc[ci] = 0;
    }
    {
        int multi[NUM_HUFF_TBLS] = {0};
        for (blkn = 0; blkn < c->blocks_in_MCU; ++blkn) {
            const int ci = c->MCU_membership[blkn];
            const jpeg_component_info* comp = c->cur_comp_info[ci];
            q->comp[blkn] = ci;
            q->dc[blkn] = &q->tables[comp->dc_tbl_no];
            q->ac[blkn] = &q->tables[NUM_HUFF_TBLS + comp->ac_tbl_no];
            /* As the library decides it: no AC at the 1/8 scale. */
            q->dc_needed[blkn] = comp->component_needed;
            q->ac_needed[blkn] = comp->component_needed && comp->DCT_scaled_size > 1;
            if (!q->ac_needed[blkn])
                multi[comp->ac_tbl_no] = 1;
        }
        for (ci = 0; ci < NUM_HUFF_TBLS; ++ci)
            if (multi[ci])
                vg_quick_multi(&q->tables[NUM_HUFF_TBLS + ci]);
    }
    q->bits = 0;
    q->count = 0;
    q->padding = 0;
    q->pub.start_pass = vg_quick_start_pass;
    q->pub.decode_mcu = vg_quick_decode_mcu;
    q->pub.insufficient_data = FALSE;
    c->entropy = &q->pub;
}

int vg_start(vg_decoder* d, int need_width, int need_height, int* out_width, int* out_height)
{
    static const unsigned denoms[] = {8, 4, 2, 1};
    size_t i;
    j_decompress_ptr c = &d->cinfo;
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(c);
        return -1;
    }
    if (!d->have_header) {
        snprintf(d->err.message, sizeof d->err.message, "No JPEG header read");
        return -1;
    }
    d->cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = d->cmyk ? JCS_CMYK : JCS_RGB;
    for (i = 0; i < sizeof denoms / sizeof denoms[0]; ++i) {
        c->scale_num = 1;
        c->scale_denom = denoms[i];
        jpeg_calc_output_dimensions(c);
        if ((int)c->output_width >= need_width && (int)c->output_height >= need_height)
            break;
    }
    {
        /* What the scaled decode stands for: its output at this scale. */
        const long long bytes = (long long)c->output_width * (long long)c->output_height * c->output_components;
        if (bytes > d->max_decode_bytes) {
            snprintf(d->err.message, sizeof d->err.message,
                     "Picture too large (%u x %u pixels: decoding it at %u x %u needs %lld MB, at most %lld MB)",
                     (unsigned)c->image_width, (unsigned)c->image_height, (unsigned)c->output_width,
                     (unsigned)c->output_height, bytes >> 20, d->max_decode_bytes >> 20);
            return -1;
        }
    }
    jpeg_start_decompress(c);
    vg_quick_install(d);
    d->rows = (*c->mem->alloc_sarray)((j_common_ptr)c, JPOOL_IMAGE,
                                      c->output_width * (JDIMENSION)c->output_components,
                                      (JDIMENSION)c->rec_outbuf_height);
    d->rgb = d->cmyk ? (*c->mem->alloc_large)((j_common_ptr)c, JPOOL_IMAGE, (size_t)c->output_width * 3) : NULL;
    *out_width = (int)c->output_width;
    *out_height = (int)c->output_height;
    return 0;
}

int vg_read_rows(vg_decoder* d, int rows, vg_row_fn fn, void* ctx)
{
    j_decompress_ptr c = &d->cinfo;
    const int last = rows < (int)c->output_height ? rows : (int)c->output_height;
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(c);
        d->have_header = 0;
        if (d->quick_retry) {
            d->quick_retry = 0;
            return 1;
        }
        return -1;
    }
    while ((int)c->output_scanline < last) {
        const int first = (int)c->output_scanline;
        const int got = (int)jpeg_read_scanlines(c, d->rows, (JDIMENSION)c->rec_outbuf_height);
        int r;
        for (r = 0; r < got && first + r < last; ++r) {
            const JSAMPLE* row = d->rows[r];
            if (d->cmyk) {
                /* Adobe writes CMYK inverted; plain CMYK is taken as stored. */
                const int inverted = c->saw_Adobe_marker;
                JDIMENSION x;
                for (x = 0; x < c->output_width; ++x) {
                    int cc = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
                    if (!inverted) {
                        cc = 255 - cc;
                        m = 255 - m;
                        y = 255 - y;
                        k = 255 - k;
                    }
                    d->rgb[3 * x] = (JSAMPLE)((cc * k + 127) / 255);
                    d->rgb[3 * x + 1] = (JSAMPLE)((m * k + 127) / 255);
                    d->rgb[3 * x + 2] = (JSAMPLE)((y * k + 127) / 255);
                }
                row = d->rgb;
            }
            fn(ctx, row, first + r);
        }
    }
    d->quick_read = d->quick && c->entropy == &d->quick->pub;
    /* The rows below are not needed; abort also frees the image's memory. */
    jpeg_abort_decompress(c);
    d->have_header = 0;
    return 0;
}

void vg_allow_quick(vg_decoder* d, int allow)
{
    d->quick_failed = !allow;
}

int vg_read_quickly(const vg_decoder* d)
{
    return d->quick_read;
}

int vg_read_again(vg_decoder* d)
{
    if (d->file) {
        if (fseek(d->file, d->start_at, SEEK_SET) != 0) {
            snprintf(d->err.message, sizeof d->err.message, "Cannot read the picture again");
            return -1;
        }
        return vg_read_header_file(d, d->file);
    }
    return vg_read_header_mem(d, d->mem, d->mem_size);
}

/* Destination that grows a malloc'd buffer the caller owns, so that an error
 * in the middle leaves nothing behind but that buffer. */
struct vg_dest {
    struct jpeg_destination_mgr pub;
    unsigned char* buffer;
    size_t size;
    size_t used;
};

static void vg_dest_init(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->size;
}

static boolean vg_dest_empty(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    const size_t grown = dest->size * 2;
    unsigned char* bigger = (unsigned char*)realloc(dest->buffer, grown);
    if (!bigger)
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 10);
    dest->buffer = bigger;
    dest->pub.next_output_byte = bigger + dest->size;
    dest->pub.free_in_buffer = grown - dest->size;
    dest->size = grown;
    return TRUE;
}

static void vg_dest_term(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    dest->used = dest->size - dest->pub.free_in_buffer;
}

struct vg_encoder {
    struct jpeg_compress_struct c;
    struct vg_error err;
    struct vg_dest dest;
};

int vg_encode_rgb(const unsigned char* rgb, int width, int height, int quality,
                  unsigned char** out, size_t* out_size, char* message, size_t message_size)
{
    /* On the heap: nothing the jump comes back to lives in a register. */
    struct vg_encoder* e = (struct vg_encoder*)calloc(1, sizeof *e);
    JSAMPROW row;

    *out = NULL;
    *out_size = 0;
    if (!e) {
        snprintf(message, message_size, "Out of memory");
        return -1;
    }
    vg_init_error(&e->err, 0);
    e->c.err = &e->err.pub;
    if (setjmp(e->err.jump)) {
        jpeg_destroy_compress(&e->c);
        free(e->dest.buffer);
        snprintf(message, message_size, "%s", e->err.message);
        free(e);
        return -1;
    }
    jpeg_create_compress(&e->c);
    e->dest.size = 16384;
    e->dest.buffer = (unsigned char*)malloc(e->dest.size);
    if (!e->dest.buffer)
        ERREXIT1(&e->c, JERR_OUT_OF_MEMORY, 11);
    e->dest.pub.init_destination = vg_dest_init;
    e->dest.pub.empty_output_buffer = vg_dest_empty;
    e->dest.pub.term_destination = vg_dest_term;
    e->c.dest = &e->dest.pub;

    e->c.image_width = (JDIMENSION)width;
    e->c.image_height = (JDIMENSION)height;
    e->c.input_components = 3;
    e->c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e->c);
    jpeg_set_quality(&e->c, quality, TRUE);
    jpeg_start_compress(&e->c, TRUE);
    while (e->c.next_scanline < e->c.image_height) {
        row = (JSAMPROW)(rgb + (size_t)e->c.next_scanline * (size_t)width * 3);
        jpeg_write_scanlines(&e->c, &row, 1);
    }
    jpeg_finish_compress(&e->c);
    jpeg_destroy_compress(&e->c);
    *out = e->dest.buffer;
    *out_size = e->dest.used;
    free(e);
    return 0;
}
