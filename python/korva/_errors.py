"""korva's exception, raised by the compiled part as by the Python one."""


class InputError(ValueError):
    """A value korva cannot take, or an error the module reports.

    A ValueError. The message names the field and says why ("thickness:
    -1 is less than 0"); `field` is that field's name (None where the
    message names none) and `fields` every field it concerns, in the order
    the message names them.

    Parameters
    ----------
    message : str
        What is wrong, after the field names.
    fields : sequence of str, optional
        The fields concerned.
    """

    def __init__(self, message, fields=()):
        super().__init__(message)
        self.fields = tuple(fields)
        self.field = self.fields[0] if self.fields else None


InputError.__module__ = "korva"
