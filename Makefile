JOBS  ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_TIME ?= 300
FUZZ_TARGETS = model_document declarations state_text command_stream property
# The peer checker of the benchmark table (rows without it when absent).
PEER ?= /tmp/peer/tchecker/build/src/tck-reach

GENERATOR = Ninja
# Written once tools/install-deps.sh has succeeded; the installer runs again
# only without it or when one of DEPS_TOOLS is not on the PATH.
DEPS_STAMP = $(BUILD)/.deps-installed
DEPS_TOOLS = cmake ninja g++ make bison flex pkg-config python3 clang clang++ ld.lld

.PHONY: all deps configure build test test-release test-sanitize test-clang fuzz-build demo bench fuzz clean

# A tree configured before by another generator (an older Makefile tree)
# would make cmake refuse the Ninja one: its cache is dropped, so the tree
# is configured anew (and built again from scratch) in the same place.
define drop_other_generator
	@if [ -f $(1)/CMakeCache.txt ] && \
	    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=$(GENERATOR)' $(1)/CMakeCache.txt; then \
	  echo "$(1): configured by another generator, configuring it anew for $(GENERATOR)"; \
	  rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; \
	fi
endef

# A tree is configured only when it has no cache or build.ninja yet, when
# its cache lacks the line $(2) (the build type or option that make wants),
# or when the packages were installed after make last configured it (its
# stamp .configured); otherwise `cmake --build` configures it again by
# itself where a CMakeLists.txt changed. $(3) is the configure command.
define configure_tree
	$(call drop_other_generator,$(1))
	@if [ ! -f $(1)/CMakeCache.txt ] || [ ! -f $(1)/build.ninja ] || \
	    ! grep -qx '$(2)' $(1)/CMakeCache.txt || [ ! $(1)/.configured -nt $(DEPS_STAMP) ]; then \
	  echo '$(strip $(3))'; $(3) && touch $(1)/.configured; \
	fi
endef

all: build

deps:
	@missing=; for t in $(DEPS_TOOLS); do command -v $$t >/dev/null 2>&1 || missing=1; done; \
	if [ -n "$$missing" ] || [ ! -f $(DEPS_STAMP) ]; then \
	  tools/install-deps.sh && mkdir -p $(BUILD) && touch $(DEPS_STAMP); \
	fi

configure: deps
	$(call configure_tree,$(BUILD),CMAKE_BUILD_TYPE:STRING=Release,\
	  cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test-release: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# Every test again, built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; the end-to-end tests run the sanitized server.
test-sanitize: deps
	$(call configure_tree,$(SAN_BUILD),SANITIZE:BOOL=ON,\
	  cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) -j $(JOBS) --output-on-failure

# The verdict suites, the dbm tests, the transcripts and the fuzz corpora
# built with clang in a Release tree and run there: a change only clang
# refuses, or an answer that depends on the compiler, fails `make test`.
test-clang: deps
	$(call configure_tree,$(CLANG_BUILD),CMAKE_BUILD_TYPE:STRING=Release,\
	  CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release)
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target clang_suites
	ctest --test-dir $(CLANG_BUILD) -j $(JOBS) -L clang --output-on-failure

# The libFuzzer targets (clang, sanitizers) that `make fuzz` runs.
fuzz-build: deps
	$(call configure_tree,$(FUZZ_BUILD),FUZZ:BOOL=ON,\
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) $(foreach t,$(FUZZ_TARGETS),--target fuzz_$(t))

test: test-release test-sanitize test-clang

# Builds the server alone (a few seconds on a built tree), then runs it on
# the example session, each request printed above its reply.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target server
	@python3 tools/demo.py $(BUILD)/server/server examples/session.txt

# The benchmark table in bench/results.md (Release tree, one core per row).
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target verify server
	PYTHONDONTWRITEBYTECODE=1 python3 bench/run_bench.py $(BUILD)/bench/verify --peer $(PEER)

# libFuzzer targets built with clang, ASan and UBSan; each runs FUZZ_TIME
# seconds from its corpus in fuzz/corpus/. New inputs go to
# $(FUZZ_BUILD)/work/, faults to $(FUZZ_BUILD)/artifacts/<target>/.
fuzz: fuzz-build
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/work/$$t $(FUZZ_BUILD)/artifacts/$$t; \
	  echo "fuzz_$$t: $(FUZZ_TIME) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t $(FUZZ_BUILD)/work/$$t fuzz/corpus/$$t \
	    -max_total_time=$(FUZZ_TIME) -timeout=20 -rss_limit_mb=3000 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ -print_final_stats=1; \
	done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
