"""The wheel is one for the platform it was built on: it carries the
build's shared libraries (razaziz/*.so), though its Python code fits every
Python 3 (py3-none-<platform>). Everything else is in pyproject.toml."""

from setuptools import Distribution, setup
from wheel.bdist_wheel import bdist_wheel


class PlatformDistribution(Distribution):
    """Installed where a platform's files go (platlib), as the libraries are."""

    def has_ext_modules(self) -> bool:
        return True


class PlatformWheel(bdist_wheel):
    def get_tag(self) -> tuple[str, str, str]:
        return "py3", "none", super().get_tag()[2]


setup(distclass=PlatformDistribution, cmdclass={"bdist_wheel": PlatformWheel})
