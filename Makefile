JOBS  ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize

.PHONY: all deps configure build test test-release test-sanitize demo clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test-release: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# Every test again, built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; the end-to-end tests run the sanitized server.
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) -j $(JOBS) --output-on-failure

test: test-release test-sanitize

demo: build
	@tools/demo.sh $(BUILD)/server/server examples/session.txt

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
