# setup.py - the Python module sotowa: the C library's sources and the engine's, compiled
# into one extension with pybind11 and CGAL's headers (Debian: python3-pybind11,
# libcgal-dev). Offline from a checkout:
#
#     /usr/bin/python3 -m venv --system-site-packages V && V/bin/pip install --no-build-isolation .
#
# SOTOWA_LIBRARY, where set, names a static libsotowa.a built with position-independent code
# (the CMake build's lib/libsotowa.a) to link instead of compiling the engine again.
import os
import re
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

top = Path(__file__).resolve().parent
version = re.search(r"project\(sotowa VERSION ([0-9.]+)", (top / "CMakeLists.txt").read_text()).group(1)


class BuildWithVersionHeader(build_ext):
    """Writes sotowa_version.h from the project's version, as the CMake build does."""

    def run(self):
        major, minor, *rest = version.split(".") + ["0"]
        text = (top / "src/capi/sotowa_version.h.in").read_text()
        for name, value in (("MAJOR", major), ("MINOR", minor), ("PATCH", rest[0]), ("", version)):
            key = f"@PROJECT_VERSION_{name}@" if name else "@PROJECT_VERSION@"
            text = text.replace(key, value)
        text = text.replace("@SOTOWA_VERSION_PATCH@", rest[0])
        generated = Path(self.build_temp) / "generated"
        generated.mkdir(parents=True, exist_ok=True)
        (generated / "sotowa_version.h").write_text(text)
        for extension in self.extensions:
            extension.include_dirs.append(str(generated))
        super().run()


prebuilt = os.environ.get("SOTOWA_LIBRARY")
sources = ["python/sotowa/_sotowa.cpp"]
if not prebuilt:
    sources += ["src/capi/outline.cpp"] + sorted(str(p.relative_to(top)) for p in (top / "src/envelope").glob("*.cpp"))

extension = Pybind11Extension(
    "sotowa._sotowa",
    sources,
    include_dirs=["src"],
    define_macros=[("CGAL_DISABLE_GMP", "1"), ("CGAL_NO_GMP", "1")],
    extra_compile_args=["-frounding-math", "-ffp-contract=off", "-O2"],
    extra_objects=[prebuilt] if prebuilt else [],
    depends=[prebuilt] if prebuilt else [],
    # Stripped: the module carries no debug information, nor with it a path of the build.
    extra_link_args=["-s"],
    cxx_std=20,
)

setup(
    name="sotowa",
    version=version,
    description="The exact outer envelope of a set of circles, as loops of circular arcs",
    license="GPL-3.0-or-later",
    package_dir={"": "python"},
    packages=["sotowa"],
    ext_modules=[extension],
    cmdclass={"build_ext": BuildWithVersionHeader},
    install_requires=["numpy"],
    python_requires=">=3.9",
    zip_safe=False,
    # setuptools' own build tree, out of the way of CMake's build/ (SOTOWA_PYTHON_BUILD: elsewhere).
    options={"build": {"build_base": os.environ.get("SOTOWA_PYTHON_BUILD", "build-python")}},
)
