// ovix -- the native side of org.zarn.ovix.OvixSolver: handles of problem
// objects, their owner threads, message and fault forwarding to Java, and the
// problem-object methods.

#include <jni.h>

#include "ovix.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

const char SOLVER_CLASS[] = "org/zarn/ovix/OvixSolver";
const char ELEMENT_CLASS[] = "org/zarn/ovix/OvixSolverMatElement";

JavaVM *java_vm = nullptr;

// ---- Java exceptions ----

void throw_java(JNIEnv *env, const char *cls_name, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

void throw_java(JNIEnv *env, const char *cls_name, const char *fmt, ...) {
    char msg[256];
    va_list arg;
    va_start(arg, fmt);
    vsnprintf(msg, sizeof(msg), fmt, arg);
    va_end(arg);
    jclass cls = env->FindClass(cls_name);
    if (cls != nullptr) env->ThrowNew(cls, msg);
}

// ---- handles ----
//
// The Java field lp is an int, too small for an address, so problem objects
// are named by small integers in a table shared by all threads.  A problem
// belongs to the thread that created it (the library's memory accounting is
// per thread), so the table records that thread: only it may use or delete the
// problem.  A release asked for by another thread (the finalizer's) marks the
// entry, and the owner deletes the problem at its next call into the binding.
// When the owner thread ends, the library frees the problem together with the
// thread's environment; its entries stay as orphans until their Java objects
// let go of them.

enum class State { live, released, orphan };

struct ThreadRecord;

struct Entry {
    jint handle;
    LPX *lp;
    ThreadRecord *owner;
    State state;
};

struct HandleTable {
    std::mutex lock;
    std::unordered_map<jint, Entry> map;
    jint last = 0; // last handle given out; handles are never reused
};

// Never destroyed: threads of the JVM may still call in while the process exits.
HandleTable &table() {
    static HandleTable *t = new HandleTable;
    return *t;
}

void thread_ended(ThreadRecord *rec);

// What the table knows of one thread that owns problems.
struct ThreadRecord {
    bool armed = false;            // the thread has created a problem
    std::vector<Entry *> released; // released by other threads (under the table lock)
    std::atomic<int> n_released{0};
    ~ThreadRecord() {
        if (armed) thread_ended(this);
    }
};
thread_local ThreadRecord this_thread;

// The thread ends: the library frees its problems with the thread's
// environment, so its entries only record that.
void thread_ended(ThreadRecord *rec) {
    HandleTable &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    for (auto it = t.map.begin(); it != t.map.end();) {
        Entry &e = it->second;
        if (e.owner != rec || e.state == State::orphan) {
            ++it;
        } else if (e.state == State::released) {
            it = t.map.erase(it);
        } else {
            e.state = State::orphan;
            ++it;
        }
    }
    rec->released.clear();
}

// A new handle for a problem of the calling thread; 0 when there is no
// memory for the entry.
jint add_handle(LPX *lp) {
    this_thread.armed = true;
    HandleTable &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    do {
        t.last = t.last == 0x7fffffff ? 1 : t.last + 1;
    } while (t.map.count(t.last) != 0);
    try {
        t.map.emplace(t.last, Entry{t.last, lp, &this_thread, State::live});
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return t.last;
}

// Depth of printHook and faultHook calls running in this thread.  The library
// is in the middle of an operation then, so the hooks may not use or delete
// problem objects.
thread_local int in_hook = 0;

bool refuse_in_hook(JNIEnv *env) {
    if (in_hook == 0) return false;
    throw_java(env, "java/lang/IllegalStateException",
               "problem objects cannot be used inside printHook or faultHook");
    return true;
}

// Deletes the problems that other threads released on behalf of this one.
// Each released entry stays in the table (map nodes do not move) until the
// owner takes it out here.
void delete_released() {
    if (this_thread.n_released.load() == 0 || in_hook > 0) return;
    HandleTable &t = table();
    std::vector<Entry *> doomed; // taken over without allocating
    {
        std::lock_guard<std::mutex> g(t.lock);
        doomed.swap(this_thread.released);
        this_thread.n_released = 0;
    }
    for (Entry *e : doomed) lpx_delete_prob(e->lp);
    std::lock_guard<std::mutex> g(t.lock);
    for (Entry *e : doomed) t.map.erase(e->handle);
}

// The problem of handle h for use by the calling thread, or null with an
// IllegalStateException pending.
LPX *lookup(JNIEnv *env, jint h) {
    HandleTable &t = table();
    const char *why = nullptr;
    LPX *lp = nullptr;
    {
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.map.find(h);
        if (it == t.map.end())
            why = "no such problem object";
        else if (it->second.state == State::orphan)
            why = "problem object was released when its thread ended";
        else if (it->second.state == State::released)
            why = "problem object has been released";
        else if (it->second.owner != &this_thread)
            why = "problem object belongs to another thread";
        else
            lp = it->second.lp;
    }
    if (lp == nullptr) throw_java(env, "java/lang/IllegalStateException", "lp = %d; %s", h, why);
    return lp;
}

jfieldID lp_field(JNIEnv *env, jobject obj) {
    jclass cls = env->GetObjectClass(obj);
    jfieldID fid = env->GetFieldID(cls, "lp", "I");
    env->DeleteLocalRef(cls);
    return fid;
}

// Attaches a problem of the calling thread to a solver object; false with a
// Java error pending when the object has no field lp.
bool attach(JNIEnv *env, jobject obj, LPX *lp) {
    jfieldID fid = lp_field(env, obj);
    if (fid == nullptr) return false;
    jint h = add_handle(lp);
    if (h == 0) {
        throw_java(env, "java/lang/OutOfMemoryError", "no memory for a problem handle");
        return false;
    }
    env->SetIntField(obj, fid, h);
    return true;
}

// The problem of a solver object, created empty on first use; null with a
// Java exception pending when there is none to use.
LPX *fetch(JNIEnv *env, jobject obj) {
    if (refuse_in_hook(env)) return nullptr;
    delete_released();
    jfieldID fid = lp_field(env, obj);
    if (fid == nullptr) return nullptr;
    jint h = env->GetIntField(obj, fid);
    if (h != 0) return lookup(env, h);
    LPX *lp = lpx_create_prob();
    if (!attach(env, obj, lp)) {
        lpx_delete_prob(lp);
        return nullptr;
    }
    return lp;
}

// Releases the problem of a solver object: at once on its owner thread, else
// handed back to the owner.  The object is detached either way.
void release(JNIEnv *env, jobject obj) {
    if (refuse_in_hook(env)) return;
    delete_released();
    jfieldID fid = lp_field(env, obj);
    if (fid == nullptr) return;
    jint h = env->GetIntField(obj, fid);
    if (h == 0) return;
    HandleTable &t = table();
    LPX *doomed = nullptr;
    bool known = true, no_memory = false;
    {
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.map.find(h);
        if (it == t.map.end()) {
            known = false;
        } else if (it->second.state == State::orphan) {
            t.map.erase(it);
        } else if (it->second.state == State::live) {
            Entry &e = it->second;
            if (e.owner == &this_thread) {
                doomed = e.lp;
                t.map.erase(it);
            } else {
                try {
                    e.owner->released.push_back(&e);
                    e.state = State::released;
                    e.owner->n_released++;
                } catch (const std::bad_alloc &) {
                    no_memory = true;
                }
            }
        }
    }
    if (no_memory) {
        throw_java(env, "java/lang/OutOfMemoryError", "no memory to hand a problem back");
        return;
    }
    env->SetIntField(obj, fid, 0);
    if (doomed != nullptr) lpx_delete_prob(doomed);
    if (!known)
        throw_java(env, "java/lang/IllegalStateException", "lp = %d; no such problem object", h);
}

jint owned_problems() {
    delete_released();
    HandleTable &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    jint count = 0;
    for (auto &kv : t.map)
        if (kv.second.state == State::live && kv.second.owner == &this_thread) count++;
    return count;
}

// ---- strings ----

// A Java string from library text, which is plain bytes: valid UTF-8
// sequences are decoded, any other byte stands for itself (Latin-1), so that
// no input can hand the JVM malformed modified UTF-8.
jstring make_string(JNIEnv *env, const char *s) {
    if (s == nullptr) return nullptr;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    bool ascii = true;
    for (const unsigned char *q = p; *q; q++)
        if (*q >= 0x80) ascii = false;
    if (ascii) return env->NewStringUTF(s);
    // no more UTF-16 units than bytes
    std::unique_ptr<jchar[]> out(new (std::nothrow) jchar[strlen(s)]);
    if (out == nullptr) {
        throw_java(env, "java/lang/OutOfMemoryError", "no memory for a string");
        return nullptr;
    }
    jsize len = 0;
    while (*p) {
        unsigned c = *p;
        int more = c >= 0xC2 && c <= 0xDF   ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : 0;
        if (more > 0) {
            unsigned cp = c & (0x3F >> more);
            int k = 1;
            for (; k <= more && (p[k] & 0xC0) == 0x80; k++) cp = (cp << 6) | (p[k] & 0x3F);
            bool ok = k > more && !(more == 2 && cp < 0x800) && !(more == 3 && cp < 0x10000) &&
                      cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
            if (ok) {
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    out[len++] = static_cast<jchar>(0xD800 + (cp >> 10));
                    out[len++] = static_cast<jchar>(0xDC00 + (cp & 0x3FF));
                } else {
                    out[len++] = static_cast<jchar>(cp);
                }
                p += more + 1;
                continue;
            }
        }
        out[len++] = static_cast<jchar>(c);
        p++;
    }
    return env->NewString(out.get(), len);
}

// A Java string borrowed for one library call; null stays null.
class Chars {
  public:
    Chars(JNIEnv *env, jstring s) : env_(env), s_(s) {
        if (s != nullptr) p_ = env->GetStringUTFChars(s, nullptr);
    }
    ~Chars() {
        if (p_ != nullptr) env_->ReleaseStringUTFChars(s_, p_);
    }
    Chars(const Chars &) = delete;
    Chars &operator=(const Chars &) = delete;
    // False when the characters could not be had (exception pending).
    bool ok() const { return s_ == nullptr || p_ != nullptr; }
    const char *get() const { return p_; }

  private:
    JNIEnv *env_;
    jstring s_;
    const char *p_ = nullptr;
};

// A name setter: a Java null erases the name.
using NameSetter = void (*)(LPX *, int, const char *);

void set_name(JNIEnv *env, jobject obj, jint k, jstring name, NameSetter setter) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    Chars s(env, name);
    if (s.ok()) setter(lp, k, s.get());
}

// ---- arrays ----
//
// The library indexes caller arrays from 1 and does not know their length, so
// each array is checked against what the routine will touch before it runs.

// Elements an array needs for items 1..n (none when n < 1); wide enough for
// n = 2147483647.
jlong span(jint n) {
    return n > 0 ? jlong(n) + 1 : 0;
}

bool check_array(JNIEnv *env, jarray a, jlong need, const char *method, const char *name,
                 bool may_be_null) {
    if (a == nullptr) {
        if (may_be_null || need <= 0) return true;
        throw_java(env, "java/lang/NullPointerException", "%s: %s is null", method, name);
        return false;
    }
    jsize len = env->GetArrayLength(a);
    if (need > len) {
        throw_java(env, "java/lang/IllegalArgumentException",
                   "%s: %s.length = %d; at least %lld elements needed", method, name, len,
                   static_cast<long long>(need));
        return false;
    }
    return true;
}

// A Java array borrowed for one library call.  Only its first `count`
// elements, the ones the routine may touch (element 0 included), are copied
// in, and copied back on release when the routine writes them: a caller may
// pass one large buffer for every row without paying for its whole length.
// Null stays null.
template <class JArray, class T>
class Borrowed {
  public:
    Borrowed(JNIEnv *env, JArray a, jlong count, bool writes)
        : env_(env), a_(a), count_(count > 0 ? static_cast<jsize>(count) : 0), writes_(writes) {
        if (a == nullptr) return;
        p_ = count_ <= SMALL ? small_ : new (std::nothrow) T[count_];
        if (p_ == nullptr) {
            throw_java(env, "java/lang/OutOfMemoryError", "no memory to copy an array");
            return;
        }
        if (count_ > 0) get_region(p_);
    }
    ~Borrowed() { release(); }
    Borrowed(const Borrowed &) = delete;
    Borrowed &operator=(const Borrowed &) = delete;
    bool ok() const { return a_ == nullptr || p_ != nullptr; }
    T *get() const { return p_; }
    void release() {
        if (p_ != nullptr && writes_ && count_ > 0) set_region(p_);
        if (p_ != small_) delete[] p_;
        p_ = nullptr;
    }

  private:
    void get_region(T *p);
    void set_region(const T *p);
    JNIEnv *env_;
    JArray a_;
    jsize count_;
    bool writes_;
    T *p_ = nullptr;
    static constexpr jsize SMALL = 32; // rows and columns this short need no allocation
    T small_[SMALL];
};

template <>
void Borrowed<jintArray, jint>::get_region(jint *p) {
    env_->GetIntArrayRegion(a_, 0, count_, p);
}
template <>
void Borrowed<jintArray, jint>::set_region(const jint *p) {
    env_->SetIntArrayRegion(a_, 0, count_, p);
}
template <>
void Borrowed<jdoubleArray, jdouble>::get_region(jdouble *p) {
    env_->GetDoubleArrayRegion(a_, 0, count_, p);
}
template <>
void Borrowed<jdoubleArray, jdouble>::set_region(const jdouble *p) {
    env_->SetDoubleArrayRegion(a_, 0, count_, p);
}

using IntArray = Borrowed<jintArray, jint>;
using RealArray = Borrowed<jdoubleArray, jdouble>;

// ---- holders ----

// A field of a holder class; offset places it in the library's record where
// the holder mirrors one.
struct Field {
    const char *name;
    const char *sig;
    size_t offset;
};

// Field IDs of a holder object, looked up by name and signature; false with a
// Java error pending when the holder is null or lacks one of them.
bool holder_fields(JNIEnv *env, jobject holder, const char *method, int count, const Field fields[],
                   jfieldID fids[]) {
    if (holder == nullptr) {
        throw_java(env, "java/lang/NullPointerException", "%s: holder is null", method);
        return false;
    }
    jclass cls = env->GetObjectClass(holder);
    bool ok = true;
    for (int k = 0; k < count && ok; k++) {
        fids[k] = env->GetFieldID(cls, fields[k].name, fields[k].sig);
        ok = fids[k] != nullptr;
    }
    env->DeleteLocalRef(cls);
    return ok;
}

const Field BNDS_FIELDS[] = {{"typx", "I", 0}, {"lb", "D", 0}, {"ub", "D", 0}};
const Field INFO_FIELDS[] = {{"tagx", "I", 0}, {"vx", "D", 0}, {"dx", "D", 0}};
const Field IPS_FIELDS[] = {{"vx", "D", 0}, {"dx", "D", 0}};
const Field CHG_FIELDS[] = {{"dnChg", "D", 0}, {"upChg", "D", 0}};

// The bounds or the basic-solution info of row or column k: an int and two
// doubles into the holder's three fields.
using TripleGetter = void (*)(LPX *, int, int *, double *, double *);

void get_triple(JNIEnv *env, jobject obj, jint k, jobject holder, const char *method,
                const Field fields[], TripleGetter getter) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    jfieldID f[3];
    if (!holder_fields(env, holder, method, 3, fields, f)) return;
    int tag;
    double a, b;
    getter(lp, k, &tag, &a, &b);
    env->SetIntField(holder, f[0], tag);
    env->SetDoubleField(holder, f[1], a);
    env->SetDoubleField(holder, f[2], b);
}

// The interior-point values of row or column k into the holder's vx and dx.
using PairGetter = void (*)(LPX *, int, double *, double *);

void get_ips(JNIEnv *env, jobject obj, jint k, jobject holder, const char *method,
             PairGetter getter) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    jfieldID f[2];
    if (!holder_fields(env, holder, method, 2, IPS_FIELDS, f)) return;
    double vx, dx;
    getter(lp, k, &vx, &dx);
    env->SetDoubleField(holder, f[0], vx);
    env->SetDoubleField(holder, f[1], dx);
}

#define KKT_FIELD(name, sig)                                                                       \
    { #name, sig, offsetof(KKT, name) }
#define KKT_GROUP(g, where)                                                                        \
    KKT_FIELD(g##_ae_max, "D"), KKT_FIELD(g##_ae_##where, "I"), KKT_FIELD(g##_re_max, "D"),        \
        KKT_FIELD(g##_re_##where, "I"), KKT_FIELD(g##_quality, "I")

// The report record field by field; the quality grades go to Java as the
// character codes.
const Field KKT_FIELDS[] = {KKT_GROUP(pe, row), KKT_GROUP(pb, ind), KKT_GROUP(de, col),
                            KKT_GROUP(db, ind), KKT_GROUP(cs, ind)};
constexpr int KKT_COUNT = sizeof(KKT_FIELDS) / sizeof(KKT_FIELDS[0]);
static_assert(KKT_COUNT == 25, "the KKT holder has 25 fields");

void check_kkt(JNIEnv *env, jobject obj, jint scaled, jobject holder) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    jfieldID f[KKT_COUNT];
    if (!holder_fields(env, holder, "checkKkt", KKT_COUNT, KKT_FIELDS, f)) return;
    KKT kkt;
    lpx_check_kkt(lp, scaled, &kkt);
    const char *base = reinterpret_cast<const char *>(&kkt);
    for (int k = 0; k < KKT_COUNT; k++) {
        const void *p = base + KKT_FIELDS[k].offset;
        if (KKT_FIELDS[k].sig[0] == 'D')
            env->SetDoubleField(holder, f[k], *static_cast<const double *>(p));
        else
            env->SetIntField(holder, f[k], *static_cast<const int *>(p));
    }
}

// ---- sparse vectors ----

// Elements a result over n (row-like) or m (column-like) variables needs,
// element 0 included.
jlong result_span(int count) {
    return jlong(count) + 1;
}

// Calls call(ndx, val) with the two arrays borrowed: each is checked to hold
// `need` elements (a null one is passed as null where allowed), copied in,
// and copied back when the routine writes them.  Returns call's result, or
// fail with a Java exception pending.
template <class R, class Call>
R with_vec(JNIEnv *env, const char *method, jintArray jndx, jdoubleArray jval, jlong need,
           bool may_be_null, bool writes, R fail, Call call) {
    if (!check_array(env, jndx, need, method, "ndx", may_be_null) ||
        !check_array(env, jval, need, method, "val", may_be_null))
        return fail;
    IntArray ndx(env, jndx, need, writes);
    RealArray val(env, jval, need, writes);
    if (!ndx.ok() || !val.ok()) return fail;
    R result = call(ndx.get(), val.get());
    ndx.release();
    val.release();
    return result;
}

// ---- matrix rows and columns ----

using VecSetter = void (*)(LPX *, int, int, const int[], const double[]);
using VecGetter = int (*)(LPX *, int, int[], double[]);

void set_vec(JNIEnv *env, jobject obj, jint k, jint len, jintArray jndx, jdoubleArray jval,
             const char *method, VecSetter setter) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    with_vec(env, method, jndx, jval, span(len), false, false, 0, [&](int *ndx, double *val) {
        setter(lp, k, len, ndx, val);
        return 0;
    });
}

// Row k (cols false) or column k (cols true) into ndx and val; the arrays must
// hold 1 + the length of the list, which is known only for a valid number (an
// invalid one is the library's fault to report).
jint get_vec(JNIEnv *env, jobject obj, jint k, jintArray jndx, jdoubleArray jval,
             const char *method, bool cols, VecGetter getter) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    int count = cols ? lp->n : lp->m;
    int len = 1 <= k && k <= count ? lp->A->len[cols ? lp->m + k : k] : 0;
    if (!check_array(env, jndx, len + 1, method, "ndx", false)) return 0;
    return with_vec(env, method, jndx, jval, len + 1, true, true, 0,
                    [&](int *ndx, double *val) { return getter(lp, k, ndx, val); });
}

// ---- matrix from a Java source ----

struct Triplet {
    int i, j;
    double v;
};

struct TripletWalk {
    const std::vector<Triplet> *elems;
    size_t next;
};

double walk_triplets(void *info, int *i, int *j) {
    TripletWalk *w = static_cast<TripletWalk *>(info);
    if (w->next == w->elems->size()) {
        w->next = 0;
        *i = *j = 0;
        return 0.0;
    }
    const Triplet &t = (*w->elems)[w->next++];
    *i = t.i;
    *j = t.j;
    return t.v;
}

// Reads the whole sequence of the source once, then loads it into the problem
// of obj.  (The library reads its element sequence twice; taking it from Java
// only once means that an exception thrown by the source leaves the problem as
// it was instead of giving the library two runs that disagree.)
void load_from_source(JNIEnv *env, jobject obj, jobject source) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    if (source == nullptr) {
        throw_java(env, "java/lang/NullPointerException", "loadMat: source is null");
        return;
    }
    jclass src_cls = env->GetObjectClass(source);
    jmethodID mat = env->GetMethodID(src_cls, "mat", "(Lorg/zarn/ovix/OvixSolverMatElement;)Z");
    env->DeleteLocalRef(src_cls);
    if (mat == nullptr) return;
    jclass el_cls = env->FindClass(ELEMENT_CLASS);
    if (el_cls == nullptr) return;
    jmethodID ctor = env->GetMethodID(el_cls, "<init>", "()V");
    jfieldID fi = ctor ? env->GetFieldID(el_cls, "i", "I") : nullptr;
    jfieldID fj = fi ? env->GetFieldID(el_cls, "j", "I") : nullptr;
    jfieldID fc = fj ? env->GetFieldID(el_cls, "coef", "D") : nullptr;
    jobject elem = fc ? env->NewObject(el_cls, ctor) : nullptr;
    env->DeleteLocalRef(el_cls);
    if (elem == nullptr) return;
    std::vector<Triplet> elems;
    for (;;) {
        jboolean more = env->CallBooleanMethod(source, mat, elem);
        if (env->ExceptionCheck()) {
            env->DeleteLocalRef(elem);
            return;
        }
        if (!more) break;
        Triplet t{env->GetIntField(elem, fi), env->GetIntField(elem, fj),
                  env->GetDoubleField(elem, fc)};
        if (t.i == 0 && t.j == 0) break; // the library's own end signal
        try {
            elems.push_back(t);
        } catch (const std::bad_alloc &) {
            env->DeleteLocalRef(elem);
            throw_java(env, "java/lang/OutOfMemoryError", "loadMat: no memory for the elements");
            return;
        }
    }
    env->DeleteLocalRef(elem);
    // the source is Java code and may have released the problem meanwhile
    jint h = env->GetIntField(obj, lp_field(env, obj));
    if (h == 0 || lookup(env, h) != lp) {
        if (!env->ExceptionCheck())
            throw_java(env, "java/lang/IllegalStateException",
                       "loadMat: the problem was released while its source ran");
        return;
    }
    TripletWalk walk{&elems, 0};
    lpx_load_mat(lp, &walk, walk_triplets);
}

// ---- files ----

// A file name borrowed for one library call; a null name is refused with a
// NullPointerException, as the library would have nothing to open.
class Path : public Chars {
  public:
    Path(JNIEnv *env, jstring s, const char *method, const char *what = "path") : Chars(env, s) {
        if (s == nullptr)
            throw_java(env, "java/lang/NullPointerException", "%s: %s is null", method, what);
        given_ = s != nullptr;
    }
    bool ok() const { return given_ && Chars::ok(); }

  private:
    bool given_;
};

using FileRoutine = int (*)(LPX *, const char *);

// A writer, a report or the basis reader on the problem of obj: the
// routine's own code, or fail with a Java exception pending.
jint file_call(JNIEnv *env, jobject obj, jstring jpath, const char *method, FileRoutine routine,
               jint fail) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return fail;
    Path path(env, jpath, method);
    if (!path.ok()) return fail;
    return routine(lp, path.get());
}

jboolean file_ok(JNIEnv *env, jobject obj, jstring jpath, const char *method, FileRoutine routine) {
    return file_call(env, obj, jpath, method, routine, 1) == 0 ? JNI_TRUE : JNI_FALSE;
}

// A new object of class cls around a problem the caller has read: its ()V
// constructor runs, a problem it created through a native call is released,
// and lp is attached.  Null with the Java error pending and lp deleted when
// the class has no ()V constructor, the constructor throws or the object has
// no field lp.  The object is allocated before its constructor runs so that
// a constructor that throws after creating a problem still hands it back.
jobject wrap_problem(JNIEnv *env, jclass cls, LPX *lp) {
    jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
    jobject obj = ctor != nullptr ? env->AllocObject(cls) : nullptr;
    if (obj != nullptr) {
        env->CallNonvirtualVoidMethod(obj, cls, ctor);
        // the constructor's own problem goes, whether or not it threw
        jthrowable thrown = env->ExceptionOccurred();
        if (thrown != nullptr) env->ExceptionClear();
        release(env, obj);
        if (thrown != nullptr) {
            env->ExceptionClear();
            env->Throw(thrown);
            env->DeleteLocalRef(thrown);
        } else if (!env->ExceptionCheck() && attach(env, obj, lp)) {
            return obj;
        }
        env->DeleteLocalRef(obj);
    }
    lpx_delete_prob(lp);
    return nullptr;
}

// Checks the class argument of a class-level reader: not null, and
// OvixSolver or a subclass (raw types let other classes through).
bool solver_class(JNIEnv *env, jclass cls, const char *method) {
    if (cls == nullptr) {
        throw_java(env, "java/lang/NullPointerException", "%s: cls is null", method);
        return false;
    }
    jclass base = env->FindClass(SOLVER_CLASS);
    if (base == nullptr) return false;
    bool ok = env->IsAssignableFrom(cls, base);
    env->DeleteLocalRef(base);
    if (!ok)
        throw_java(env, "java/lang/IllegalArgumentException",
                   "%s: cls is not OvixSolver or a subclass", method);
    return ok;
}

// The problem that read() makes, in a new object of class cls: null when
// read() gives no problem (a Java error pending if it could not borrow its
// strings), or with a Java error pending (see wrap_problem).
template <class Read>
jobject read_problem(JNIEnv *env, jclass cls, const char *method, Read read) {
    if (refuse_in_hook(env)) return nullptr;
    delete_released();
    if (!solver_class(env, cls, method)) return nullptr;
    LPX *lp = read();
    if (lp == nullptr) return nullptr;
    return wrap_problem(env, cls, lp);
}

// A reader of one file: the file name borrowed for the call.
template <class Reader>
jobject read_file(JNIEnv *env, jclass cls, jstring jpath, const char *method, Reader reader) {
    return read_problem(env, cls, method, [&]() -> LPX * {
        Path path(env, jpath, method);
        return path.ok() ? reader(path.get()) : nullptr;
    });
}

// ---- message and fault forwarding ----
//
// enablePrints(false) installs these hooks with a context that holds a global
// reference to the solver object; the hooks belong to the calling thread's
// library environment, and so does the context (one per thread, replaced by
// the next enablePrints call in that thread).

struct HookContext {
    jobject solver; // global reference
};

// Global references whose thread ended before they could be deleted; any
// thread that calls enablePrints deletes them.
std::mutex &stale_lock() {
    static std::mutex *m = new std::mutex;
    return *m;
}
std::vector<jobject> &stale_refs() {
    static std::vector<jobject> *v = new std::vector<jobject>;
    return *v;
}

struct HookSlot {
    HookContext *ctx = nullptr;
    ~HookSlot() {
        if (ctx == nullptr) return;
        std::lock_guard<std::mutex> g(stale_lock());
        try {
            stale_refs().push_back(ctx->solver);
        } catch (const std::bad_alloc &) {
            // the reference stays until the JVM ends
        }
        delete ctx;
    }
};
thread_local HookSlot hook_slot;

void delete_stale_refs(JNIEnv *env) {
    std::lock_guard<std::mutex> g(stale_lock());
    for (jobject ref : stale_refs()) env->DeleteGlobalRef(ref);
    stale_refs().clear();
}

JNIEnv *current_env() {
    JNIEnv *env = nullptr;
    if (java_vm == nullptr ||
        java_vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return env;
}

// Calls printHook or faultHook of the context's solver with the message;
// returns 1 when Java received it, 0 to let the library print it.
int forward(void *info, const char *msg, bool fault) {
    HookContext *ctx = static_cast<HookContext *>(info);
    JNIEnv *env = current_env();
    if (env == nullptr || ctx == nullptr) return 0;
    if (env->ExceptionCheck()) {
        // Java cannot be called with an exception pending.  A fault ends the
        // process anyway, so its message goes to Java; a message goes to
        // standard output and the exception stays for the caller.
        if (!fault) return 0;
        env->ExceptionClear();
    }
    jclass cls = env->FindClass(SOLVER_CLASS);
    if (cls == nullptr) {
        env->ExceptionClear();
        return 0;
    }
    int done = 0;
    jmethodID mid =
        env->GetMethodID(cls, fault ? "faultHook" : "printHook", "(Ljava/lang/String;)V");
    if (mid == nullptr) {
        env->ExceptionClear();
    } else {
        jstring text = make_string(env, msg);
        if (text != nullptr) {
            in_hook++;
            env->CallVoidMethod(ctx->solver, mid, text);
            in_hook--;
            // An exception the hook threw stays pending for the caller of the
            // native method; JNI wants it looked at after every call into Java,
            // or the calls the binding makes next are flagged by -Xcheck:jni.
            env->ExceptionCheck();
            env->DeleteLocalRef(text);
            done = 1;
        } else {
            env->ExceptionClear();
        }
    }
    env->DeleteLocalRef(cls);
    return done;
}

int print_forwarder(void *info, const char *msg) {
    return forward(info, msg, false);
}

int fault_forwarder(void *info, const char *msg) {
    return forward(info, msg, true);
}

void enable_prints(JNIEnv *env, jobject obj, bool flag) {
    delete_released();
    delete_stale_refs(env);
    HookContext *ctx = nullptr;
    if (!flag) {
        jobject ref = env->NewGlobalRef(obj);
        if (ref == nullptr) return;
        ctx = new (std::nothrow) HookContext{ref};
        if (ctx == nullptr) {
            env->DeleteGlobalRef(ref);
            throw_java(env, "java/lang/OutOfMemoryError", "no memory for the hook context");
            return;
        }
    }
    if (flag) {
        lib_set_fault_hook(nullptr, nullptr);
        lib_set_print_hook(nullptr, nullptr);
    } else {
        lib_set_fault_hook(ctx, fault_forwarder);
        lib_set_print_hook(ctx, print_forwarder);
    }
    HookContext *old = hook_slot.ctx;
    hook_slot.ctx = ctx;
    if (old != nullptr) {
        env->DeleteGlobalRef(old->solver);
        delete old;
    }
}

} // namespace

// ---- native methods ----

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_org_zarn_ovix_OvixSolver_##name

// A method that fetches the problem and calls one routine: `call` is the
// routine's call with `lp` as the problem; `fail` the value returned when
// there is no problem to use.
#define FORWARD(fail, call)                                                                        \
    LPX *lp = fetch(env, obj);                                                                     \
    if (lp == nullptr) return fail;                                                                \
    return call

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *vm, void *) {
    java_vm = vm;
    return JNI_VERSION_1_6;
}

NATIVE(void, finalize)(JNIEnv *env, jobject obj) {
    release(env, obj);
}

NATIVE(jint, ownedProblems)(JNIEnv *, jclass) {
    return owned_problems();
}

NATIVE(jlong, memoryInUse)(JNIEnv *, jclass) {
    delete_released();
    return lib_env_ptr()->mem_total;
}

NATIVE(void, enablePrints)(JNIEnv *env, jobject obj, jboolean flag) {
    enable_prints(env, obj, flag != JNI_FALSE);
}

NATIVE(jboolean, checkName)(JNIEnv *env, jclass, jstring name) {
    delete_released();
    if (name == nullptr) {
        throw_java(env, "java/lang/NullPointerException", "checkName: name is null");
        return JNI_FALSE;
    }
    Chars s(env, name);
    if (!s.ok()) return JNI_FALSE;
    return lpx_check_name(s.get()) == 0 ? JNI_TRUE : JNI_FALSE;
}

// ---- names ----

NATIVE(void, setProbName)(JNIEnv *env, jobject obj, jstring name) {
    set_name(env, obj, 0, name, [](LPX *lp, int, const char *s) { lpx_set_prob_name(lp, s); });
}

NATIVE(void, setObjName)(JNIEnv *env, jobject obj, jstring name) {
    set_name(env, obj, 0, name, [](LPX *lp, int, const char *s) { lpx_set_obj_name(lp, s); });
}

NATIVE(void, setRowName)(JNIEnv *env, jobject obj, jint i, jstring name) {
    set_name(env, obj, i, name, lpx_set_row_name);
}

NATIVE(void, setColName)(JNIEnv *env, jobject obj, jint j, jstring name) {
    set_name(env, obj, j, name, lpx_set_col_name);
}

NATIVE(jstring, getProbName)(JNIEnv *env, jobject obj) {
    FORWARD(nullptr, make_string(env, lpx_get_prob_name(lp)));
}

NATIVE(jstring, getObjName)(JNIEnv *env, jobject obj) {
    FORWARD(nullptr, make_string(env, lpx_get_obj_name(lp)));
}

NATIVE(jstring, getRowName)(JNIEnv *env, jobject obj, jint i) {
    FORWARD(nullptr, make_string(env, lpx_get_row_name(lp, i)));
}

NATIVE(jstring, getColName)(JNIEnv *env, jobject obj, jint j) {
    FORWARD(nullptr, make_string(env, lpx_get_col_name(lp, j)));
}

// ---- construction ----

NATIVE(void, addRows)(JNIEnv *env, jobject obj, jint nrs) {
    FORWARD(, lpx_add_rows(lp, nrs));
}

NATIVE(void, addCols)(JNIEnv *env, jobject obj, jint ncs) {
    FORWARD(, lpx_add_cols(lp, ncs));
}

NATIVE(void, reallocProb)(JNIEnv *env, jobject obj, jint m_max, jint n_max) {
    FORWARD(, lpx_realloc_prob(lp, m_max, n_max));
}

NATIVE(void, setRowBnds)(JNIEnv *env, jobject obj, jint i, jint typx, jdouble lb, jdouble ub) {
    FORWARD(, lpx_set_row_bnds(lp, i, typx, lb, ub));
}

NATIVE(void, setColBnds)(JNIEnv *env, jobject obj, jint j, jint typx, jdouble lb, jdouble ub) {
    FORWARD(, lpx_set_col_bnds(lp, j, typx, lb, ub));
}

NATIVE(void, setObjDir)(JNIEnv *env, jobject obj, jint dir) {
    FORWARD(, lpx_set_obj_dir(lp, dir));
}

NATIVE(void, setObjC0)(JNIEnv *env, jobject obj, jdouble c0) {
    FORWARD(, lpx_set_obj_c0(lp, c0));
}

NATIVE(void, setRowCoef)(JNIEnv *env, jobject obj, jint i, jdouble coef) {
    FORWARD(, lpx_set_row_coef(lp, i, coef));
}

NATIVE(void, setColCoef)(JNIEnv *env, jobject obj, jint j, jdouble coef) {
    FORWARD(, lpx_set_col_coef(lp, j, coef));
}

NATIVE(void, setClss)(JNIEnv *env, jobject obj, jint clss) {
    FORWARD(, lpx_set_class(lp, clss));
}

NATIVE(void, setColKind)(JNIEnv *env, jobject obj, jint j, jint kind) {
    FORWARD(, lpx_set_col_kind(lp, j, kind));
}

// ---- constraint matrix ----

NATIVE(void, loadMat)(JNIEnv *env, jobject obj, jobject source) {
    load_from_source(env, obj, source);
}

NATIVE(void, loadMat3)
(JNIEnv *env, jobject obj, jint nz, jintArray jrn, jintArray jcn, jdoubleArray ja) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    if (!check_array(env, jrn, span(nz), "loadMat3", "rn", false) ||
        !check_array(env, jcn, span(nz), "loadMat3", "cn", false) ||
        !check_array(env, ja, span(nz), "loadMat3", "a", false))
        return;
    IntArray rn(env, jrn, span(nz), false), cn(env, jcn, span(nz), false);
    RealArray a(env, ja, span(nz), false);
    if (!rn.ok() || !cn.ok() || !a.ok()) return;
    lpx_load_mat3(lp, nz, rn.get(), cn.get(), a.get());
    rn.release();
    cn.release();
    a.release();
}

NATIVE(void, setMatRow)
(JNIEnv *env, jobject obj, jint i, jint len, jintArray ndx, jdoubleArray val) {
    set_vec(env, obj, i, len, ndx, val, "setMatRow", lpx_set_mat_row);
}

NATIVE(void, setMatCol)
(JNIEnv *env, jobject obj, jint j, jint len, jintArray ndx, jdoubleArray val) {
    set_vec(env, obj, j, len, ndx, val, "setMatCol", lpx_set_mat_col);
}

NATIVE(jint, getMatRow)(JNIEnv *env, jobject obj, jint i, jintArray ndx, jdoubleArray val) {
    return get_vec(env, obj, i, ndx, val, "getMatRow", false, lpx_get_mat_row);
}

NATIVE(jint, getMatCol)(JNIEnv *env, jobject obj, jint j, jintArray ndx, jdoubleArray val) {
    return get_vec(env, obj, j, ndx, val, "getMatCol", true, lpx_get_mat_col);
}

NATIVE(void, unmarkAll)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_unmark_all(lp));
}

NATIVE(void, markRow)(JNIEnv *env, jobject obj, jint i, jint mark) {
    FORWARD(, lpx_mark_row(lp, i, mark));
}

NATIVE(void, markCol)(JNIEnv *env, jobject obj, jint j, jint mark) {
    FORWARD(, lpx_mark_col(lp, j, mark));
}

NATIVE(jint, getRowMark)(JNIEnv *env, jobject obj, jint i) {
    FORWARD(0, lpx_get_row_mark(lp, i));
}

NATIVE(jint, getColMark)(JNIEnv *env, jobject obj, jint j) {
    FORWARD(0, lpx_get_col_mark(lp, j));
}

NATIVE(void, clearMat)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_clear_mat(lp));
}

NATIVE(void, delItems)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_del_items(lp));
}

// ---- queries ----

NATIVE(jint, getNumRows)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_num_rows(lp));
}

NATIVE(jint, getNumCols)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_num_cols(lp));
}

NATIVE(jint, getNumNz)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_num_nz(lp));
}

NATIVE(jint, getNumInt)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_num_int(lp));
}

NATIVE(jint, getNumBin)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_num_bin(lp));
}

NATIVE(void, getRowBnds)(JNIEnv *env, jobject obj, jint i, jobject holder) {
    get_triple(env, obj, i, holder, "getRowBnds", BNDS_FIELDS, lpx_get_row_bnds);
}

NATIVE(void, getColBnds)(JNIEnv *env, jobject obj, jint j, jobject holder) {
    get_triple(env, obj, j, holder, "getColBnds", BNDS_FIELDS, lpx_get_col_bnds);
}

NATIVE(jint, getObjDir)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_obj_dir(lp));
}

NATIVE(jdouble, getObjC0)(JNIEnv *env, jobject obj) {
    FORWARD(0.0, lpx_get_obj_c0(lp));
}

NATIVE(jdouble, getRowCoef)(JNIEnv *env, jobject obj, jint i) {
    FORWARD(0.0, lpx_get_row_coef(lp, i));
}

NATIVE(jdouble, getColCoef)(JNIEnv *env, jobject obj, jint j) {
    FORWARD(0.0, lpx_get_col_coef(lp, j));
}

NATIVE(jint, getClss)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_class(lp));
}

NATIVE(jint, getColKind)(JNIEnv *env, jobject obj, jint j) {
    FORWARD(0, lpx_get_col_kind(lp, j));
}

// ---- parameters and scaling ----

NATIVE(void, resetParms)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_reset_parms(lp));
}

NATIVE(void, setIntParm)(JNIEnv *env, jobject obj, jint parm, jint val) {
    FORWARD(, lpx_set_int_parm(lp, parm, val));
}

NATIVE(jint, getIntParm)(JNIEnv *env, jobject obj, jint parm) {
    FORWARD(0, lpx_get_int_parm(lp, parm));
}

NATIVE(void, setRealParm)(JNIEnv *env, jobject obj, jint parm, jdouble val) {
    FORWARD(, lpx_set_real_parm(lp, parm, val));
}

NATIVE(jdouble, getRealParm)(JNIEnv *env, jobject obj, jint parm) {
    FORWARD(0.0, lpx_get_real_parm(lp, parm));
}

NATIVE(void, scaleProb)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_scale_prob(lp));
}

NATIVE(void, unscaleProb)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_unscale_prob(lp));
}

// ---- bases and solvers ----

NATIVE(void, stdBasis)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_std_basis(lp));
}

NATIVE(void, advBasis)(JNIEnv *env, jobject obj) {
    FORWARD(, lpx_adv_basis(lp));
}

NATIVE(void, setRowStat)(JNIEnv *env, jobject obj, jint i, jint stat) {
    FORWARD(, lpx_set_row_stat(lp, i, stat));
}

NATIVE(void, setColStat)(JNIEnv *env, jobject obj, jint j, jint stat) {
    FORWARD(, lpx_set_col_stat(lp, j, stat));
}

NATIVE(jint, warmUp)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_warm_up(lp));
}

NATIVE(jint, simplex)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_simplex(lp));
}

NATIVE(jint, primOpt)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_prim_opt(lp));
}

NATIVE(jint, primArt)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_prim_art(lp));
}

NATIVE(jint, dualOpt)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_dual_opt(lp));
}

// The interior-point method keeps its working state in the call, so solves
// of different threads need no lock.
NATIVE(jint, interior)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_interior(lp));
}

NATIVE(jint, integer)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_integer(lp));
}

// ---- solutions ----

NATIVE(jint, getStatus)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_status(lp));
}

NATIVE(jint, getPrimStat)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_prim_stat(lp));
}

NATIVE(jint, getDualStat)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_dual_stat(lp));
}

NATIVE(void, getRowInfo)(JNIEnv *env, jobject obj, jint i, jobject holder) {
    get_triple(env, obj, i, holder, "getRowInfo", INFO_FIELDS, lpx_get_row_info);
}

NATIVE(void, getColInfo)(JNIEnv *env, jobject obj, jint j, jobject holder) {
    get_triple(env, obj, j, holder, "getColInfo", INFO_FIELDS, lpx_get_col_info);
}

NATIVE(jdouble, getObjVal)(JNIEnv *env, jobject obj) {
    FORWARD(0.0, lpx_get_obj_val(lp));
}

NATIVE(jint, getIpsStat)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_ips_stat(lp));
}

NATIVE(void, getIpsRow)(JNIEnv *env, jobject obj, jint i, jobject holder) {
    get_ips(env, obj, i, holder, "getIpsRow", lpx_get_ips_row);
}

NATIVE(void, getIpsCol)(JNIEnv *env, jobject obj, jint j, jobject holder) {
    get_ips(env, obj, j, holder, "getIpsCol", lpx_get_ips_col);
}

NATIVE(jdouble, getIpsObj)(JNIEnv *env, jobject obj) {
    FORWARD(0.0, lpx_get_ips_obj(lp));
}

NATIVE(jint, getMIPStat)(JNIEnv *env, jobject obj) {
    FORWARD(0, lpx_get_mip_stat(lp));
}

NATIVE(jdouble, getMIPRow)(JNIEnv *env, jobject obj, jint i) {
    FORWARD(0.0, lpx_get_mip_row(lp, i));
}

NATIVE(jdouble, getMIPCol)(JNIEnv *env, jobject obj, jint j) {
    FORWARD(0.0, lpx_get_mip_col(lp, j));
}

NATIVE(jdouble, getMIPObj)(JNIEnv *env, jobject obj) {
    FORWARD(0.0, lpx_get_mip_obj(lp));
}

NATIVE(void, checkKkt)(JNIEnv *env, jobject obj, jint scaled, jobject holder) {
    check_kkt(env, obj, scaled, holder);
}

// ---- analysis ----
//
// Results over non-basic variables or columns need n + 1 elements, results
// over basic variables m + 1; input vectors len + 1.

NATIVE(jint, evalTabRow)(JNIEnv *env, jobject obj, jint k, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(env, "evalTabRow", ndx, val, result_span(lp->n), false, true, 0,
                    [&](int *x, double *v) { return lpx_eval_tab_row(lp, k, x, v); });
}

NATIVE(jint, evalTabCol)(JNIEnv *env, jobject obj, jint k, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(env, "evalTabCol", ndx, val, result_span(lp->m), false, true, 0,
                    [&](int *x, double *v) { return lpx_eval_tab_col(lp, k, x, v); });
}

NATIVE(jint, transformRow)(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(env, "transformRow", ndx, val, std::max(span(len), result_span(lp->n)), false,
                    true, 0, [&](int *x, double *v) { return lpx_transform_row(lp, len, x, v); });
}

NATIVE(jint, transformCol)(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(env, "transformCol", ndx, val, std::max(span(len), result_span(lp->m)), false,
                    true, 0, [&](int *x, double *v) { return lpx_transform_col(lp, len, x, v); });
}

NATIVE(jint, primRatioTest)
(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val, jint how, jdouble tol) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(
        env, "primRatioTest", ndx, val, span(len), false, false, 0,
        [&](int *x, double *v) { return lpx_prim_ratio_test(lp, len, x, v, how, tol); });
}

NATIVE(jint, dualRatioTest)
(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val, jint how, jdouble tol) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    return with_vec(
        env, "dualRatioTest", ndx, val, span(len), false, false, 0,
        [&](int *x, double *v) { return lpx_dual_ratio_test(lp, len, x, v, how, tol); });
}

NATIVE(jdouble, evalActivity)(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0.0;
    return with_vec(env, "evalActivity", ndx, val, span(len), false, false, 0.0,
                    [&](int *x, double *v) { return lpx_eval_activity(lp, len, x, v); });
}

NATIVE(jdouble, evalRedCost)(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0.0;
    return with_vec(env, "evalRedCost", ndx, val, span(len), false, false, 0.0,
                    [&](int *x, double *v) { return lpx_eval_red_cost(lp, len, x, v); });
}

// The scratch array work of reduceForm and mixedGomory may be null (the
// routine then uses its own); given, it must hold n + 1 elements.
NATIVE(jint, reduceForm)
(JNIEnv *env, jobject obj, jint len, jintArray ndx, jdoubleArray val, jdoubleArray jwork) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    if (!check_array(env, jwork, result_span(lp->n), "reduceForm", "work", true)) return 0;
    RealArray work(env, jwork, result_span(lp->n), true);
    if (!work.ok()) return 0;
    return with_vec(env, "reduceForm", ndx, val, std::max(span(len), result_span(lp->n)), false,
                    true, 0,
                    [&](int *x, double *v) { return lpx_reduce_form(lp, len, x, v, work.get()); });
}

NATIVE(jint, mixedGomory)
(JNIEnv *env, jobject obj, jintArray jkind, jint len, jintArray ndx, jdoubleArray val,
 jdoubleArray jwork) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return 0;
    jlong n1 = result_span(lp->n);
    if (!check_array(env, jkind, n1, "mixedGomory", "kind", false) ||
        !check_array(env, jwork, n1, "mixedGomory", "work", true))
        return 0;
    IntArray kind(env, jkind, n1, false);
    RealArray work(env, jwork, n1, true);
    if (!kind.ok() || !work.ok()) return 0;
    return with_vec(
        env, "mixedGomory", ndx, val, std::max(span(len), n1), false, true, 0,
        [&](int *x, double *v) { return lpx_mixed_gomory(lp, kind.get(), len, x, v, work.get()); });
}

// ndx and val are scratch space here: null, or n + 1 elements.
NATIVE(void, estimObjChg)
(JNIEnv *env, jobject obj, jint k, jdouble dn_val, jdouble up_val, jintArray ndx, jdoubleArray val,
 jobject holder) {
    LPX *lp = fetch(env, obj);
    if (lp == nullptr) return;
    jfieldID f[2];
    if (!holder_fields(env, holder, "estimObjChg", 2, CHG_FIELDS, f)) return;
    double dn_chg, up_chg;
    bool done = with_vec(env, "estimObjChg", ndx, val, result_span(lp->n), true, true, false,
                         [&](int *x, double *v) {
                             lpx_estim_obj_chg(lp, k, dn_val, up_val, &dn_chg, &up_chg, x, v);
                             return true;
                         });
    if (!done) return;
    env->SetDoubleField(holder, f[0], dn_chg);
    env->SetDoubleField(holder, f[1], up_chg);
}

// ---- files and reports ----

// The class-level readers take the class to construct as their first
// argument; being overloaded in Java, they are exported under their long
// names.
NATIVE(jobject, readMps__Ljava_lang_Class_2Ljava_lang_String_2)
(JNIEnv *env, jclass, jclass cls, jstring path) {
    return read_file(env, cls, path, "readMps", lpx_read_mps);
}

NATIVE(jobject, readLpt__Ljava_lang_Class_2Ljava_lang_String_2)
(JNIEnv *env, jclass, jclass cls, jstring path) {
    return read_file(env, cls, path, "readLpt", lpx_read_lpt);
}

// The model file name is required; the data and output names may be null
// (no separate data file; display output to the terminal).
NATIVE(jobject,
       readModel__Ljava_lang_Class_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2)
(JNIEnv *env, jclass, jclass cls, jstring jmodel, jstring jdata, jstring joutput) {
    return read_problem(env, cls, "readModel", [&]() -> LPX * {
        // each string is borrowed only while no exception is pending
        Path model(env, jmodel, "readModel", "model");
        if (!model.ok()) return nullptr;
        Chars data(env, jdata);
        if (!data.ok()) return nullptr;
        Chars output(env, joutput);
        if (!output.ok()) return nullptr;
        return lpx_read_model(model.get(), data.get(), output.get());
    });
}

NATIVE(jboolean, writeMps)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "writeMps", lpx_write_mps);
}

NATIVE(jboolean, writeLpt)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "writeLpt", lpx_write_lpt);
}

NATIVE(jboolean, readBas)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "readBas", lpx_read_bas);
}

NATIVE(jboolean, writeBas)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "writeBas", lpx_write_bas);
}

NATIVE(jboolean, printSol)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "printSol", lpx_print_sol);
}

NATIVE(jboolean, printIps)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "printIps", lpx_print_ips);
}

NATIVE(jboolean, printMip)(JNIEnv *env, jobject obj, jstring path) {
    return file_ok(env, obj, path, "printMip", lpx_print_mip);
}

NATIVE(jint, printProb)(JNIEnv *env, jobject obj, jstring path) {
    return file_call(env, obj, path, "printProb", lpx_print_prob, 1);
}
