# Type stubs of the package quarven.
from types import ModuleType

from quarven._core import (
    Result as Result,
    __version__ as __version__,
    calculate as calculate,
    insulators as insulators,
    metals as metals,
    types as types,
    waveguide_sizes as waveguide_sizes,
)

skrf: ModuleType
