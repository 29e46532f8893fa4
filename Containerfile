# The command line in a container, for batches run as jobs (see docs/scale-out.md):
#   podman build -t vellora-cli -f Containerfile .     (or docker build ...)
#   podman run --rm -v "$PWD:/data" -w /data vellora-cli batch --config crop.json --manifest files.txt --shard 1/4 -o part1.zip
#
# Built on Debian bookworm. The interface, which the program embeds, needs Node 20 to build;
# bookworm's own nodejs is 18, so the build stage starts from the Node 20 image on bookworm.
FROM node:20-bookworm AS build
# The build packages by name, as scripts/setup installs them (the desktop's GTK and WebKit
# headers too: the build configures every part, though only the command line is built).
RUN apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
      build-essential cmake pkg-config ninja-build \
      libqpdf-dev libpoppler-glib-dev libpoppler-private-dev libcairo2-dev libpng-dev \
      libdeflate-dev libpango1.0-dev libtesseract-dev libarchive-dev nlohmann-json3-dev \
      libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev libcpp-httplib-dev \
      libgtest-dev libgmock-dev libbenchmark-dev libpoppler-cpp-dev \
    && rm -rf /var/lib/apt/lists/*
WORKDIR /src
COPY ui/package.json ui/package-lock.json ui/
RUN cd ui && npm ci --no-audit --no-fund
COPY . .
RUN cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    && cmake --build build --target vellora-cli vellora-raster vellora-serve

# The programs and the libraries they load, nothing of the build.
FROM debian:bookworm-slim
RUN apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
      libqpdf29 libpoppler126 libpoppler-glib8 libcairo2 libpango-1.0-0 libpangocairo-1.0-0 \
      libpangoft2-1.0-0 libdeflate0 libarchive13 libpng16-16 libbrotli1 libglib2.0-0 \
      libtesseract5 tesseract-ocr-eng tesseract-ocr-osd fonts-dejavu-core \
    && rm -rf /var/lib/apt/lists/*
# vellora-cli hands drawing commands to vellora-raster and the door to vellora-serve, beside it.
COPY --from=build /src/build/bin/vellora-cli /src/build/bin/vellora-raster /src/build/bin/vellora-serve /opt/vellora/bin/
ENTRYPOINT ["/opt/vellora/bin/vellora-cli"]
